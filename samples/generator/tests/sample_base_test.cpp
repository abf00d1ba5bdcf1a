// Generates real sample bases on SQLite and PostgreSQL and reads them with the statements the
// document tree sends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "base_writer.h"
#include "odbc_session.h"
#include "pg_cluster.h"
#include "sample_generator.h"
#include "sample_plan.h"

namespace {

namespace fs = std::filesystem;
using namespace samples::generator;
using samples::docbase::OdbcSession;
using samples::docbase::Row;

// Each test gets a folder under the system temp folder, named with the process id and `name`.
// Anything already there under that name is deleted first, so every caller starts from an empty
// folder.
fs::path scratch_folder(const std::string& name) {
    fs::path folder = fs::temp_directory_path() /
                      ("corvane-samplegen-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Reads in binary mode, so image bytes and line endings come back exactly as written. This matters
// for the byte-for-byte comparisons below.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds one generated base per backend, shared by every test of that backend. `connection` is the
// ODBC text used to read the base. `database` is a file path for SQLite and a database name for
// PostgreSQL. `output` is what the generator printed. `skipped` and `why` record that no
// PostgreSQL cluster was found.
struct GeneratedBase {
    fs::path root, docbase;
    std::string connection, database;
    GeneratorOptions options;
    std::string output;
    bool skipped = false;
    std::string why;
};

// The plan is 13 cabinets, 3 folders, 24 documents and seed 11, in that field order. The same
// order is used in the tests that set `plan` themselves.
GeneratorOptions small_options(Backend driver, const std::string& database, const fs::path& docbase) {
    GeneratorOptions o;
    o.driver = driver;
    o.database = database;
    o.docbase = docbase;
    o.plan = {13, 3, 24, 11};
    return o;
}

// Runs the generator in-process with its output and error streams captured. It returns the
// generator's exit code. A null pointer drops that stream's text.
int generate(const GeneratorOptions& options, std::string* out = nullptr, std::string* err = nullptr) {
    std::ostringstream o, e;
    int rc = run_generator(options, o, e);
    if (out) *out = o.str();
    if (err) *err = e.str();
    return rc;
}

// Connects to the cluster's own database rather than the generated one, because PostgreSQL cannot
// drop the database a session is connected to. It dereferences the cluster unchecked, so it is
// only called for a base that was not skipped.
std::string pg_admin_text() {
    auto cluster = samples::docbase::find_pg_cluster();
    return samples::docbase::pg_connection_text(*cluster, cluster->database);
}

// Parametrised over the backend. Each backend's base is generated on first use and kept in the
// static map, so the generator runs at most once per backend for the whole suite.
class SampleBase : public ::testing::TestWithParam<Backend> {
protected:
    static std::map<Backend, std::unique_ptr<GeneratedBase>> bases_;

    // Skipped PostgreSQL bases never created a database, so only the others are dropped. `WITH
    // (FORCE)` ends any sessions still open on it. Every scratch folder is then removed, which for
    // SQLite also removes the database file.
    static void TearDownTestSuite() {
        for (auto& [driver, base] : bases_) {
            if (driver == Backend::PostgreSQL && !base->skipped) {
                OdbcSession admin(pg_admin_text());
                admin.execute("DROP DATABASE IF EXISTS " + base->database + " WITH (FORCE)");
            }
            fs::remove_all(base->root);
        }
        bases_.clear();
    }

    // Lazily builds the base for the current parameter and returns the same object on later calls.
    // When PostgreSQL has no cluster, it returns early with `skipped` set and nothing generated.
    const GeneratedBase& base() {
        auto& slot = bases_[GetParam()];
        if (!slot) {
            slot = std::make_unique<GeneratedBase>();
            GeneratedBase& b = *slot;
            const bool pg = GetParam() == Backend::PostgreSQL;
            b.root = scratch_folder(pg ? "pg" : "sqlite");
            b.docbase = b.root / "docbase";
            if (pg) {
                auto cluster = samples::docbase::find_pg_cluster(&b.why);
                if (!cluster) {
                    b.skipped = true;
                    return b;
                }
                // Named like the test databases, so a crashed run is swept away by a later one.
                b.database = "corvtest_" + std::to_string(getpid()) + "_samplegen";
                b.connection = samples::docbase::pg_connection_text(*cluster, b.database);
            } else {
                // The SQLite database is a file inside the scratch folder, so teardown's folder
                // removal deletes it.
                b.database = (b.root / "base.sqlite").string();
                b.connection = "Driver=SQLite3;Database=" + b.database + ";";
            }
            b.options = small_options(GetParam(), b.database, b.docbase);
            // The data source file is written into the scratch folder rather than anywhere shared,
            // and the test that checks it reads it from here.
            b.options.odbc_ini = b.root / "odbc.ini";
            std::string err;
            // `EXPECT` rather than `ASSERT`, because `ASSERT` macros need a void function. A
            // failed generation is reported once, and the tests then run against whatever was
            // written.
            EXPECT_EQ(generate(b.options, &b.output, &err), 0) << err;
        }
        return *slot;
    }

    // Generation happens here, before the first test body of each backend. The skip reason is the
    // text `find_pg_cluster` left in `why`.
    void SetUp() override {
        if (base().skipped) GTEST_SKIP() << base().why;
    }

    // Opens a fresh session for every statement. This test does not hold one connection across
    // queries.
    std::vector<Row> query(const std::string& sql) {
        OdbcSession session(base().connection);
        return session.query(sql);
    }
};

// Out-of-class definition of the static map.
std::map<Backend, std::unique_ptr<GeneratedBase>> SampleBase::bases_;

// The tree's document query for a node condition, in its join form or its "ORACLE" form.
std::string document_query(const std::string& condition, bool oracle, bool archived = false) {
    std::string sql =
        "SELECT DISTINCT tzo_doc_cab_xref.code, tzo_type.description, tzo_document.add_sysdate, "
        "tzo_document.doc_title, tzo_document.page_count, tzo_format.description AS format_desc, "
        "tzo_document.chart_number, tzo_document.reference_number, tzo_document.doc_date, "
        "tzo_document.service_date, tzo_document.add_user_id, tzo_document.doc_type_id, "
        "tzo_document.doc_id, tzo_type.icon_location AS type_icon, tzo_format.icon_location AS "
        "doc_icon, tzo_document.doc_size, tzo_document.document_location";
    // The comma form ends in `"AND "` so the condition follows directly. It uses plain equalities,
    // so a document without a matching format row drops out, while the join form's LEFT JOIN keeps
    // it. The test expects both forms to return the planned count, so every planned document must
    // have a format.
    sql += oracle ? " FROM  tzo_doc_cab_xref, tzo_document, tzo_type, tzo_format WHERE  "
                    "tzo_doc_cab_xref.doc_id = tzo_document.doc_id AND tzo_document.doc_type_id = "
                    "tzo_type.id AND tzo_document.format_id = tzo_format.id AND "
                  : " FROM ((tzo_doc_cab_xref INNER JOIN tzo_document ON tzo_doc_cab_xref.doc_id = "
                    "tzo_document.doc_id) INNER JOIN tzo_type ON tzo_document.doc_type_id = "
                    "tzo_type.id) LEFT JOIN tzo_format ON tzo_document.format_id = tzo_format.id WHERE ";
    sql += condition;
    // Archived documents are left out unless asked for. The document-cabinet check below asks for
    // them and counts them in `planned_count` too.
    if (!archived) sql += " AND tzo_document.archive_flag = 0";
    return sql + " order by tzo_type.description, tzo_document.add_sysdate desc";
}

// Doubles every single quote so the code can sit inside a SQL literal. For example, `MD'S DESK`
// becomes `code='MD''S DESK'`. The code type comes from the cabinet through `code_type_of`.
std::string folder_condition(int cabinet, const std::string& code) {
    std::string quoted;
    for (char c : code) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return "tzo_doc_cab_xref.code_type=" + std::to_string(code_type_of(cabinet)) +
           " AND tzo_doc_cab_xref.code='" + quoted + "'";
}

// Expected documents of a filing place, from the plan the same options give.
int planned_count(const SamplePlan& plan, int cabinet, const std::string& code, bool archived) {
    // Counts filings, not documents. An empty `code` matches the filings in document cabinets,
    // whose codes are empty. Archived documents count only when `archived` is true.
    int n = 0;
    for (const auto& d : plan.documents)
        for (const auto& f : d.filings)
            if (f.cabinet_id == cabinet && f.code == code && (archived || !d.archived)) ++n;
    return n;
}

// Cabinet rows read in `seq_no` order must match the plan's cabinet order one by one. Each icon
// location must be an existing file.
TEST_P(SampleBase, CabinetsAndTheirMenusReadAsTheTreeReadsThem) {
    auto plan = make_sample_plan(base().options.plan);
    auto rows = query(
        "SELECT tzo_cabinet.id, tzo_cabinet.description, tzo_cabinet.icon_location FROM "
        "tzo_cabinet ORDER BY tzo_cabinet.seq_no");
    ASSERT_EQ(rows.size(), plan.cabinets.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], std::to_string(plan.cabinets[i].id));
        EXPECT_EQ(rows[i][1], plan.cabinets[i].description);
        EXPECT_TRUE(fs::is_regular_file(*rows[i][2])) << *rows[i][2];
    }
    // Cabinet 1 must map to exactly one menu group, group 1.
    auto group = query("SELECT tzo_cab_menu_xref.menu_group_id FROM tzo_cab_menu_xref WHERE "
                       "tzo_cab_menu_xref.cabinet_id=1");
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0][0], "1");

    // Level-3 `S` menu items of cabinet 1 must start with `Open`. A separator is an item described
    // as `-` with action 0. At least one separator is required, and the `M` menu of the same level
    // must not be empty.
    auto menu = query(
        "select node_level, description, action_id, pic_id from tzo_menu, tzo_cab_menu_xref WHERE "
        "tzo_menu.menu_id = tzo_cab_menu_xref.menu_id AND tzo_cab_menu_xref.cabinet_id=1 AND "
        "tzo_menu.node_level=3 AND tzo_menu.menu_type='S' order by tzo_menu.menu_type, seq_id");
    ASSERT_GE(menu.size(), 3u);
    EXPECT_EQ(menu[0][1], "Open");
    int separators = 0;
    for (const auto& item : menu) separators += item[1] == "-" && item[2] == "0";
    EXPECT_GE(separators, 1);
    EXPECT_FALSE(query("select description from tzo_menu, tzo_cab_menu_xref WHERE tzo_menu.menu_id = "
                       "tzo_cab_menu_xref.menu_id AND tzo_cab_menu_xref.cabinet_id=1 AND "
                       "tzo_menu.node_level=3 AND tzo_menu.menu_type='M' order by tzo_menu.menu_type, seq_id")
                     .empty());
}

// Statement lines look like `SqlInit <index> <cabinet> <sql>`. `substr(8)` skips the 8 characters
// of `"SqlInit "`. Indexes must run 0, 1, 2, … in file order.
TEST_P(SampleBase, FolderStatementsFollowTheRowContract) {
    std::ifstream statements(statements_file(base().docbase));
    std::string line;
    int folder_statements = 0;
    bool recent = false;
    while (std::getline(statements, line)) {
        if (line.rfind("SqlInit ", 0) == 0) {
            std::istringstream fields(line.substr(8));
            int index, cabinet;
            fields >> index >> cabinet;
            std::string sql;
            std::getline(fields >> std::ws, sql);
            EXPECT_EQ(index, folder_statements++);
            auto rows = query(sql);
            // Each folder statement must return `plan.folders` rows. Column 0 must be that line's
            // cabinet id, and column 3 must be `0` or `1`.
            EXPECT_EQ(static_cast<int>(rows.size()), base().options.plan.folders) << sql;
            for (const auto& row : rows) {
                ASSERT_GE(row.size(), 4u);
                EXPECT_EQ(row[0], std::to_string(cabinet));
                EXPECT_TRUE(row[3] == "0" || row[3] == "1") << *row[3];
            }
        } else if (line.rfind("SqlRecentDocsInit ", 0) == 0) {
            recent = true;
            auto rows = query(line.substr(18));
            ASSERT_FALSE(rows.empty());
            for (const auto& row : rows) ASSERT_EQ(row.size(), 17u);
        }
    }
    // At least five folder statements are expected, and a recent-documents statement must appear.
    EXPECT_GE(folder_statements, 5);
    EXPECT_TRUE(recent);
}

// Both forms of the query must find exactly the planned non-archived documents of each folder.
// Column 0 must be the folder code, and column 2, the add date, must be 19 characters long.
TEST_P(SampleBase, DocumentQueriesFindThePlannedDocumentsAndTheirFiles) {
    auto plan = make_sample_plan(base().options.plan);
    int checked = 0;
    for (const auto& folder : plan.folders) {
        for (bool oracle : {false, true}) {
            auto rows = query(document_query(folder_condition(folder.cabinet_id, folder.code), oracle));
            ASSERT_EQ(static_cast<int>(rows.size()), planned_count(plan, folder.cabinet_id, folder.code, false))
                << folder.code;
            for (const auto& row : rows) {
                ASSERT_EQ(row.size(), 17u);
                EXPECT_EQ(row[0], folder.code);
                EXPECT_EQ(row[2]->size(), 19u) << *row[2];  // YYYY-MM-DD hh:mm:ss
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
    // Document cabinets are queried by code type 100 and cabinet id, archived included. Their
    // filings carry an empty code, hence `""` in `planned_count`.
    for (const auto& c : plan.cabinets) {
        if (c.id < kFirstDocumentCabinet) continue;
        std::string condition = "tzo_doc_cab_xref.code_type=100 AND tzo_doc_cab_xref.cabinet_id=" + std::to_string(c.id);
        EXPECT_EQ(static_cast<int>(query(document_query(condition, false, true)).size()),
                  planned_count(plan, c.id, "", true));
    }
}

// For every planned document, the stored location must lead to a file whose size equals
// `doc_size`.
TEST_P(SampleBase, DocumentFilesAreWhereTheDocbaseLocationSays) {
    auto plan = make_sample_plan(base().options.plan);
    OdbcSession session(base().connection);
    for (const auto& d : plan.documents) {
        auto doc = session.query("SELECT document_location, docbase_location_id from tzo_document where doc_id=" +
                                 std::to_string(d.doc_id));
        ASSERT_EQ(doc.size(), 1u);
        auto base_path = session.scalar("SELECT path from tzo_docbase_location where id=" + *doc[0][1]);
        ASSERT_TRUE(base_path);
        // Joined as the tree joins them, then read with '/' between folders.
        std::string path = *base_path + "\\" + *doc[0][0];
        for (char& c : path)
            if (c == '\\') c = '/';
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_EQ(session.scalar("SELECT doc_size FROM tzo_document WHERE doc_id=" + std::to_string(d.doc_id)),
                  std::to_string(fs::file_size(path)));
        std::string head = slurp(path).substr(0, 4);
        // Format 1 files must open as TIFF with CCITT Group 4 compression and one directory per
        // page. For format 2 only the leading bytes are compared.
        if (d.format_id == 1) {
            TIFF* tif = TIFFOpen(path.c_str(), "r");
            ASSERT_NE(tif, nullptr) << path;
            uint16_t compression = 0;
            TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
            EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
            EXPECT_EQ(TIFFNumberOfDirectories(tif), d.page_count) << path;
            TIFFClose(tif);
        } else if (d.format_id == 2) {
            EXPECT_EQ(head.substr(0, 3), "\xFF\xD8\xFF") << path;
        }
    }
}

TEST_P(SampleBase, GroupsLimitTheTypesAUserSees) {
    // A security condition of the kind the tree adds for a user who is not an administrator.
    auto visible = [&](const std::string& user) {
        auto n = query("SELECT COUNT(*) FROM tzo_type WHERE tzo_type.id IN (SELECT "
                       "tzo_type_group_xref.doc_type_id FROM tzo_type_group_xref INNER JOIN "
                       "tzo_user_group_xref ON tzo_type_group_xref.group_id = "
                       "tzo_user_group_xref.group_id WHERE tzo_user_group_xref.user_name = '" + user + "')");
        return std::stoi(*n[0][0]);
    };
    auto types = std::stoi(*query("SELECT COUNT(*) FROM tzo_type")[0][0]);
    // `admin` must see every type. The first member of group 4 must see fewer, and an unknown user
    // none.
    EXPECT_EQ(visible("admin"), types);
    auto billing = query("SELECT user_name FROM tzo_user_group_xref WHERE group_id = 4");
    ASSERT_FALSE(billing.empty());
    EXPECT_LT(visible(*billing[0][0]), types);
    EXPECT_EQ(visible("nobody"), 0);
}

// The `@INTERNAL@` queue folder must exist. `Mailroom` must exist and be empty, while `Front Desk
// Scanner` must hold files.
TEST_P(SampleBase, DeferredQueuesAndDataSourceAreWritten) {
    fs::path queues = deferred_folder(base().docbase);
    ASSERT_TRUE(fs::is_directory(queues / "@INTERNAL@"));
    EXPECT_TRUE(fs::is_directory(queues / "Mailroom"));
    EXPECT_TRUE(fs::is_empty(queues / "Mailroom"));
    EXPECT_FALSE(fs::is_empty(queues / "Front Desk Scanner"));

    // The data source file must name the section and the backend's driver, and must contain
    // neither password key.
    std::string ini = slurp(*base().options.odbc_ini);
    EXPECT_NE(ini.find("[corvane_sample]"), std::string::npos) << ini;
    EXPECT_NE(ini.find(GetParam() == Backend::SQLite ? "Driver=SQLite3" : "Driver=PostgreSQL Unicode"),
              std::string::npos);
    EXPECT_EQ(ini.find("PWD"), std::string::npos);
    EXPECT_EQ(ini.find("Password"), std::string::npos);
}

TEST_P(SampleBase, ATakenPlaceIsRefusedAndLeftAsItWas) {
    // Same database and docbase again, without --replace.
    std::string err;
    // Resetting `odbc_ini` makes the second run write no data source file. The run must exit with
    // 1 and mention `--replace`. The statements file and the document count must be exactly as the
    // first run left them.
    auto options = base().options;
    options.odbc_ini.reset();
    std::string before = slurp(statements_file(base().docbase));
    EXPECT_EQ(generate(options, nullptr, &err), 1);
    EXPECT_NE(err.find("--replace"), std::string::npos) << err;
    EXPECT_EQ(slurp(statements_file(base().docbase)), before);
    EXPECT_EQ(query("SELECT COUNT(*) FROM tzo_document")[0][0],
              std::to_string(base().options.plan.documents));
}

// Runs every `SampleBase` test once per backend. The lambda gives the instances readable names
// instead of indexes.
INSTANTIATE_TEST_SUITE_P(Drivers, SampleBase, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) {
                             return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

// Every row and every file byte, with the folder the base was made in taken out.
std::string sqlite_content(const fs::path& root) {
    // Rows are sorted by their first two columns so the text does not depend on storage order, and
    // a null is written as `<null>`.
    OdbcSession session("Driver=SQLite3;Database=" + (root / "base.sqlite").string() + ";");
    std::string text;
    for (const char* table : {"tzo_cabinet", "tzo_folder", "tzo_menu", "tzo_cab_menu_xref", "tzo_type",
                              "tzo_format", "tzo_document", "tzo_doc_cab_xref", "tzo_type_group_xref",
                              "tzo_user_group_xref", "tzo_group", "tzo_docbase_location"}) {
        for (const auto& row : session.query(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2")) {
            for (const auto& field : row) text += field.value_or("<null>") + "|";
            text += "\n";
        }
    }
    // Each run uses a different scratch folder, so absolute paths in the rows are replaced by
    // `<root>` before comparing. The loop searches from the start again after each replacement,
    // which ends because `<root>` cannot contain the prefix.
    std::string prefix = root.string();
    for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.replace(at, prefix.size(), "<root>");
    // Every file under the docbase except `statements.txt` is added as its path relative to the
    // root, followed by its bytes.
    for (const auto& entry : fs::recursive_directory_iterator(root / "docbase"))
        if (entry.is_regular_file() && entry.path().filename() != "statements.txt")
            text += fs::relative(entry.path(), root).string() + ":" + slurp(entry.path()) + "\n";
    return text;
}

// Three runs with plan 6, 2, 6 and seeds 5, 5 and 6. The two seed-5 dumps must be equal and the
// seed-6 dump must differ. Each root is removed right after its dump.
TEST(SampleBaseSeed, SameSeedGivesTheSameBaseByteForByte) {
    std::string content[3];
    const uint64_t seeds[3] = {5, 5, 6};
    for (int i = 0; i < 3; ++i) {
        fs::path root = scratch_folder("seed" + std::to_string(i));
        auto options = small_options(Backend::SQLite, (root / "base.sqlite").string(), root / "docbase");
        options.plan = {6, 2, 6, seeds[i]};
        std::string err;
        ASSERT_EQ(generate(options, nullptr, &err), 0) << err;
        content[i] = sqlite_content(root);
        fs::remove_all(root);
    }
    EXPECT_EQ(content[0], content[1]);
    EXPECT_NE(content[0], content[2]);
}

// A docbase folder holding only a foreign file is refused even with `replace` set. The run exits
// with 1, the file keeps its text and no database file is created.
TEST(SampleBaseRefusal, AForeignFolderIsNeverTouched) {
    fs::path root = scratch_folder("foreign");
    fs::create_directories(root / "docbase");
    std::ofstream(root / "docbase" / "notes.txt") << "keep me";
    auto options = small_options(Backend::SQLite, (root / "base.sqlite").string(), root / "docbase");
    options.replace = true;
    std::string err;
    EXPECT_EQ(generate(options, nullptr, &err), 1);
    EXPECT_NE(err.find("holds no sample base"), std::string::npos) << err;
    EXPECT_EQ(slurp(root / "docbase" / "notes.txt"), "keep me");
    EXPECT_FALSE(fs::exists(root / "base.sqlite"));
    fs::remove_all(root);
}

// The first run makes 3 documents with seed 1. After a foreign file is added, a replacing run with
// 5 documents and seed 2 must succeed, leave 5 documents and keep the foreign file.
TEST(SampleBaseRefusal, ReplaceSwapsAnEarlierBaseAndKeepsForeignFiles) {
    fs::path root = scratch_folder("replace");
    auto options = small_options(Backend::SQLite, (root / "base.sqlite").string(), root / "docbase");
    options.plan = {4, 2, 3, 1};
    std::string err;
    ASSERT_EQ(generate(options, nullptr, &err), 0) << err;
    std::ofstream(root / "docbase" / "notes.txt") << "mine";
    options.plan = {4, 2, 5, 2};
    options.replace = true;
    ASSERT_EQ(generate(options, nullptr, &err), 0) << err;
    OdbcSession session("Driver=SQLite3;Database=" + (root / "base.sqlite").string() + ";");
    EXPECT_EQ(session.scalar("SELECT COUNT(*) FROM tzo_document"), "5");
    EXPECT_EQ(slurp(root / "docbase" / "notes.txt"), "mine");
    fs::remove_all(root);
}

// Runs the real command in a child process with its error stream sent into a pipe. `_exit(127)`
// ends the child if `execl` fails.
TEST(SampleGenCommand, BadArgumentsGiveUsageAndExitCode2) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        execl(CORVANE_SAMPLEGEN, CORVANE_SAMPLEGEN, "--database", "x", "--docbase", "y", "--cabinets",
              "many", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must close its write end, or `read` would never see end-of-file after the child
    // exits.
    close(fds[1]);
    std::string err;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // The non-numeric `--cabinets` must give exit code 2, the option's message and the usage text.
    // The docbase `y` must not have been created in the working folder.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(err.find("--cabinets needs a whole number"), std::string::npos) << err;
    EXPECT_NE(err.find("usage: corv_samplegen"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists("y"));
}

}  // namespace
