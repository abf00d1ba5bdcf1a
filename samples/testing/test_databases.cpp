/*
 * Hands out fresh, empty ODBC databases for tests and removes them when the process exits. A
 * process-wide Registry, always used under its mutex, holds a temporary folder with this process's
 * odbc.ini, a name counter, and the PostgreSQL cluster and databases made so far. On its first
 * call, fresh_database creates the folder and points the ODBC environment variables at it. Each
 * call then adds one section to that odbc.ini, naming either a SQLite file inside the folder or a
 * newly created PostgreSQL database. Exit handlers drop the PostgreSQL databases and delete the
 * folder, but only in the process that made them.
 */
#include "test_databases.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "document_schema.h"
#include "odbc_ini.h"
#include "odbc_session.h"
#include "pg_cluster.h"

#ifndef CORVANE_SOURCE_DIR
#error "CORVANE_SOURCE_DIR must name the repository"
#endif

namespace samples::testing {

namespace fs = std::filesystem;
using docbase::OdbcSession;

namespace {

// Databases of this process are named corvtest_<pid>_<n>; a crashed run leaves its own behind,
// and the next run drops those whose process is gone.
const char* const kPrefix = "corvtest_";

struct Registry {
    std::mutex mutex;
    // Process that created the folder; both exit handlers compare it with getpid(), so a forked
    // child that exits leaves everything in place.
    pid_t owner = 0;
    fs::path folder;
    int next = 0;
    std::optional<docbase::PgCluster> cluster;
    // Set after the first admin connection, so leftovers of dead runs are swept once per process.
    bool stale_dropped = false;
    // Names to drop at exit, in creation order.
    std::vector<std::string> pg_databases;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

void drop_pg_database(OdbcSession& admin, const std::string& name) {
    // FORCE makes PostgreSQL end sessions still connected to the database, which would otherwise
    // make the drop fail; IF EXISTS lets a name that is already gone pass without error.
    admin.execute("DROP DATABASE IF EXISTS " + docbase::quote_identifier(name) + " WITH (FORCE)");
}

void drop_databases_at_exit() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // A forked child that exits must not take its parent's databases with it.
    if (r.owner != getpid() || !r.cluster) return;
    try {
        // Connects to the cluster's own database, since a database cannot be dropped from a
        // session connected to it.
        OdbcSession admin(docbase::pg_connection_text(*r.cluster, r.cluster->database));
        for (const auto& name : r.pg_databases) {
            try {
                drop_pg_database(admin, name);
            } catch (const std::exception&) {
                // Left for the stale sweep of a later run.
            }
        }
    } catch (const std::exception&) {
    }
    r.pg_databases.clear();
}

void remove_folder_at_exit() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing inside an exit handler.
    if (r.owner == getpid() && !r.folder.empty()) fs::remove_all(r.folder, ignored);
}

// Called with the registry locked.
void ensure_folder(Registry& r) {
    // Only the first call makes the folder; later calls reuse it and the environment set below.
    if (!r.folder.empty()) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-testdb-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it is given a writable, NUL-terminated
    // copy of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a folder from " + pattern);
    r.folder = buffer.data();
    r.owner = getpid();
    fs::path ini = r.folder / "odbc.ini";
    docbase::put_section(ini, {"ODBC Data Sources", {}});
    setenv("ODBCSYSINI", CORVANE_SOURCE_DIR "/scripts/odbc", 1);
    setenv("ODBCINI", ini.c_str(), 1);
    // Registered before drop_databases_at_exit can be, and exit handlers run in reverse order of
    // registration, so the folder goes after the databases.
    std::atexit(remove_folder_at_exit);
}

std::string next_name(Registry& r) {
    // In process 4321 the first two names are corvtest_4321_0 and corvtest_4321_1. Both drivers
    // share the counter, so no name repeats within a process, and every name is lower case.
    return kPrefix + std::to_string(getpid()) + "_" + std::to_string(r.next++);
}

void drop_stale_databases(OdbcSession& admin) {
    auto rows = admin.query(std::string("SELECT datname FROM pg_database WHERE datname LIKE '") +
                            kPrefix + "%'");
    for (const auto& row : rows) {
        if (!row.empty() && row[0]) {
            const std::string& name = *row[0];
            // For corvtest_4321_0, atol reads 4321 and stops at the underscore. A name with no
            // digits there gives 0, which the pid > 0 test skips.
            pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + std::string(kPrefix).size()));
            // Signal 0 only checks whether the process exists. ESRCH means it does not, so
            // databases of live runs, of this run, and of processes that cannot be signalled are
            // kept.
            if (pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH) {
                try {
                    drop_pg_database(admin, name);
                } catch (const std::exception&) {
                    // Another run may be dropping it at the same moment.
                }
            }
        }
    }
}

std::optional<DataSource> fresh_pg_database(Registry& r, std::string* why_not) {
    auto cluster = docbase::find_pg_cluster(why_not);
    if (!cluster) return std::nullopt;
    // The counter advances before the attempt, so a failed creation leaves a gap in the numbering.
    std::string name = next_name(r);
    try {
        OdbcSession admin(docbase::pg_connection_text(*cluster, cluster->database));
        if (!r.stale_dropped) {
            drop_stale_databases(admin);
            r.stale_dropped = true;
        }
        admin.execute("CREATE DATABASE " + docbase::quote_identifier(name));
    } catch (const docbase::OdbcError& error) {
        if (why_not) *why_not = std::string("PostgreSQL not usable: ") + error.what();
        return std::nullopt;
    }
    if (!r.cluster) {
        // Registered after the first connection, so that it runs before the exit handlers of
        // the libraries the driver brought in (its SCRAM login needs OpenSSL still working).
        std::atexit(drop_databases_at_exit);
        // Stored only once the first database exists, so later calls skip registering the handler
        // again.
        r.cluster = cluster;
    }
    r.pg_databases.push_back(name);
    // The data source and the database share one name.
    docbase::put_section(r.folder / "odbc.ini", docbase::pg_section(name, *cluster, name));
    return DataSource{Driver::PostgreSQL, name, cluster->user, cluster->password, name};
}

}  // namespace

std::optional<DataSource> fresh_database(Driver d, std::string* why_not) {
    Registry& r = registry();
    // The lock is held for the whole call, including the PostgreSQL round trips.
    std::lock_guard lock(r.mutex);
    ensure_folder(r);
    if (d == Driver::PostgreSQL) return fresh_pg_database(r, why_not);

    // For SQLite only the data source entry is written here; the file path lies inside the folder,
    // so removing the folder at exit takes the file with it.
    std::string name = next_name(r);
    fs::path file = r.folder / (name + ".sqlite");
    docbase::put_section(r.folder / "odbc.ini", docbase::sqlite_section(name, file));
    return DataSource{Driver::SQLite, name, "", "", file.string()};
}

void create_document_schema(const DataSource& source) {
    // Connects through the DSN, so the source must come from fresh_database in this process, whose
    // odbc.ini holds its section.
    OdbcSession session(docbase::dsn_connection_text(source.dsn, source.user, source.password));
    docbase::create_document_schema(session);
}

std::string driver_name(Driver d) {
    // Any value other than SQLite gives PostgreSQL.
    return d == Driver::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace samples::testing
