/*
 * Carries out one generator run. It builds the sample plan, checks that the docbase folder and the
 * target database may be used, and creates the database. Then it prepares the folder and, through
 * one ODBC session, creates the schema and writes documents and rows. Finally it writes the
 * statements file and prints or stores an ODBC data source section. TargetDatabase hides whether
 * the base lives in an SQLite file or a PostgreSQL database. Any exception undoes what the run
 * made: discard() removes the database, and the docbase folder is cleared or removed.
 */
#include "sample_generator.h"

#include <cstdlib>
#include <memory>
#include <regex>
#include <stdexcept>

#include "base_writer.h"
#include "document_schema.h"
#include "odbc_ini.h"
#include "odbc_session.h"
#include "page_encoders.h"
#include "pg_cluster.h"

namespace samples::generator {

namespace fs = std::filesystem;
using docbase::OdbcSession;

namespace {

// Used for refusals about places and names. run_generator catches it like any other
// std::exception.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the docbase folder holds that this program made; --replace removes only these.
const char* const kDocbaseEntries[] = {"vol01", "vol02", "icons", "deferred", "statements.txt",
                                       kDocbaseMarker};

// A folder with no entries at all: its begin iterator equals the end iterator. Returns false for a
// missing path or a plain file.
bool empty_folder(const fs::path& folder) {
    return fs::is_directory(folder) && fs::directory_iterator(folder) == fs::directory_iterator();
}

// Removes only the entries the generator makes, so other files in the folder survive. Errors are
// ignored, so missing entries are fine.
void clear_docbase(const fs::path& docbase) {
    std::error_code ignored;
    for (const char* entry : kDocbaseEntries) fs::remove_all(docbase / entry, ignored);
}

// Throws when the docbase folder may not be used; changes nothing.
void check_docbase(const fs::path& docbase, bool replace) {
    // The cases: a missing path passes; a plain file fails; an empty folder passes; a non-empty
    // folder without the marker fails even with --replace; a folder with the marker passes only
    // with --replace.
    if (fs::exists(docbase) && !fs::is_directory(docbase))
        throw Failure(docbase.string() + " is not a folder");
    if (fs::exists(docbase) && !empty_folder(docbase)) {
        if (!fs::exists(docbase / kDocbaseMarker))
            throw Failure(docbase.string() +
                          " is not empty and holds no sample base; choose a new or empty folder");
        if (!replace)
            throw Failure(docbase.string() + " already holds a sample base; pass --replace to replace it");
    }
}

// Removes the earlier base's entries before writing the marker. The marker is what lets a later
// run, or the failure path, recognise and clear the folder.
void prepare_docbase(const fs::path& docbase) {
    clear_docbase(docbase);
    fs::create_directories(docbase);
    write_text_file(docbase / kDocbaseMarker, "Sample document base made by corv_samplegen.\n");
}

// The database of one run, and how to take it back when the run fails.
class TargetDatabase {
public:
    // Implementations create their database in the constructor, so an object's existence means
    // there is something for discard() to remove.
    virtual ~TargetDatabase() = default;
    virtual std::string connection_text() const = 0;
    virtual docbase::DataSourceSection section(const std::string& dsn) const = 0;
    virtual std::string description() const = 0;
    virtual void discard() = 0;
};

class SqliteDatabase : public TargetDatabase {
public:
    // The path is made absolute so the connection text and the data source entry do not depend on
    // the working directory.
    SqliteDatabase(const std::string& path, bool replace) : file_(fs::absolute(path)) {
        if (fs::is_directory(file_)) throw Failure(file_.string() + " is a folder");
        if (fs::exists(file_)) {
            if (!replace)
                throw Failure(file_.string() + " already exists; pass --replace to replace it");
            // An existing file is deleted only with --replace. Otherwise the run stops before
            // touching it.
            fs::remove(file_);
        }
        if (!file_.parent_path().empty()) fs::create_directories(file_.parent_path());
    }
    std::string connection_text() const override {
        return "Driver=SQLite3;Database=" + file_.string() + ";Timeout=10000;";
    }
    docbase::DataSourceSection section(const std::string& dsn) const override {
        return docbase::sqlite_section(dsn, file_);
    }
    std::string description() const override { return "SQLite file " + file_.string(); }
    // Runs inside run_generator's error handler, so it ignores errors rather than throw a second
    // exception.
    void discard() override {
        std::error_code ignored;
        fs::remove(file_, ignored);
    }

private:
    fs::path file_;
};

class PostgresDatabase : public TargetDatabase {
public:
    PostgresDatabase(const std::string& name, bool replace) : name_(name) {
        // One to 63 characters (PostgreSQL's name limit), starting with a letter. Because the name
        // cannot contain a quote, it may be placed directly in the string literal of the COUNT
        // query below.
        static const std::regex valid("[a-z][a-z0-9_]{0,62}");
        if (!std::regex_match(name, valid))
            throw Failure("--database for PostgreSQL takes a lower-case name of letters, digits "
                          "and '_' that begins with a letter, not '" + name + "'");
        // The cluster's maintenance and template databases are never created or dropped by this
        // class.
        if (name == "postgres" || name == "template0" || name == "template1")
            throw Failure("the database name '" + name + "' belongs to the server");
        std::string why;
        // On failure, why receives the reason, which is thrown as is.
        auto cluster = docbase::find_pg_cluster(&why);
        if (!cluster) throw Failure(why);
        cluster_ = *cluster;
        // The admin session connects to this database, so dropping or recreating it would cut off
        // the admin session itself.
        if (name == cluster_.database)
            throw Failure("the database '" + name + "' is the cluster's own; choose another name");
        OdbcSession admin(admin_text());
        // The count comes back as text: "0" means no database has this name.
        bool exists = admin.scalar("SELECT COUNT(*) FROM pg_database WHERE datname = '" + name + "'") != "0";
        if (exists) {
            if (!replace)
                throw Failure("the PostgreSQL database " + name +
                              " already exists; pass --replace to replace it");
            // WITH (FORCE) closes other sessions on the old database, so they cannot block the
            // drop.
            admin.execute("DROP DATABASE " + docbase::quote_identifier(name) + " WITH (FORCE)");
        }
        admin.execute("CREATE DATABASE " + docbase::quote_identifier(name));
    }
    std::string connection_text() const override {
        return docbase::pg_connection_text(cluster_, name_);
    }
    docbase::DataSourceSection section(const std::string& dsn) const override {
        return docbase::pg_section(dsn, cluster_, name_);
    }
    std::string description() const override {
        return "PostgreSQL database " + name_ + " (user " + cluster_.user + ", password in " +
               docbase::pg_cluster_folder() + "/password)";
    }
    // Called from run_generator's error handler. A failure to connect or drop is swallowed so the
    // original error is still reported.
    void discard() override {
        try {
            OdbcSession admin(admin_text());
            admin.execute("DROP DATABASE IF EXISTS " + docbase::quote_identifier(name_) + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
    }

private:
    // Creating and dropping go through the cluster's own database, since PostgreSQL cannot drop
    // the database a session is connected to.
    std::string admin_text() const { return docbase::pg_connection_text(cluster_, cluster_.database); }
    std::string name_;
    docbase::PgCluster cluster_;
};

}  // namespace

// Order matters. The plan and the docbase checks come before any database is created, so a refused
// run changes nothing. The database comes before the folder, and the folder before the data.
// docbase_made and docbase_existed tell the handler what this run has changed.
int run_generator(const GeneratorOptions& options, std::ostream& out, std::ostream& err) {
#ifdef CORVANE_SOURCE_DIR
    // The project's driver list, unless the caller has chosen one.
    setenv("ODBCSYSINI", CORVANE_SOURCE_DIR "/scripts/odbc", 0);
#endif
    // Made absolute and normalised, so the printed path and the cleanup use the same folder
    // whatever the working directory.
    const fs::path docbase = fs::absolute(options.docbase).lexically_normal();
    std::unique_ptr<TargetDatabase> database;
    bool docbase_made = false;
    // Recorded before anything is made. On failure, a folder that existed loses only the generated
    // entries, while a new folder is removed completely.
    const bool docbase_existed = fs::exists(docbase);
    try {
        SamplePlan plan = make_sample_plan(options.plan);
        // Refuse before anything is made when either place is taken.
        check_docbase(docbase, options.replace);

        if (options.driver == Backend::SQLite)
            database = std::make_unique<SqliteDatabase>(options.database, options.replace);
        else
            database = std::make_unique<PostgresDatabase>(options.database, options.replace);

        // Set before prepare_docbase, so a half-made folder is still cleaned up if preparing it
        // throws.
        docbase_made = true;
        prepare_docbase(docbase);

        WriteSummary summary;
        {
            // The session is destroyed at the end of this block, also while an exception unwinds.
            // So no connection from this run is open during discard() or while the rest of the run
            // writes files.
            OdbcSession session(database->connection_text());
            docbase::create_document_schema(session);
            summary = write_sample_base(session, plan, docbase);
        }
        write_statements_file(statements_file(docbase), plan);

        auto section = database->section(options.dsn);
        if (options.odbc_ini) {
            docbase::put_section(*options.odbc_ini, section);
            out << "Data source " << options.dsn << " written to " << options.odbc_ini->string() << "\n";
        } else {
            out << docbase::format_section(section);
        }
        // Kilobytes are rounded up: 1 byte and 1024 bytes both show as 1 KB, and 1025 bytes as 2
        // KB.
        out << "Made " << plan.cabinets.size() << " cabinets, " << plan.folders.size()
            << " folders and " << summary.documents << " documents (" << summary.pages
            << " pages, " << (summary.bytes + 1023) / 1024 << " KB) in " << database->description()
            << "; files in " << docbase.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "corv_samplegen: " << e.what() << "\n";
        // database is null if its constructor threw; then there is nothing to drop.
        if (database) database->discard();
        if (docbase_made) {
            std::error_code ignored;
            // A folder that existed before the run either was empty or held an earlier base that
            // --replace allowed to be cleared. Either way only the generated entries go.
            if (docbase_existed) clear_docbase(docbase);
            else fs::remove_all(docbase, ignored);
        }
        return 1;
    }
}

}  // namespace samples::generator
