/*
 * Runs a PostgreSQL 15 cluster private to one test program, along with helpers that make the
 * server fail on purpose. Create makes a temporary folder stamped with the owner's pid, points
 * CORVANE_PG_DIR and CORVANE_PG_PORT at it, starts the server through scripts/pg-start and turns
 * synchronous commit on; the destructor stops the server and removes the folder. StopImmediately
 * and Restart kill and restart the server, while Freeze and Thaw stop and resume its processes by
 * signal and remember the pids in m_frozen. TableLock, LossWhenBlocked and FreezeWhenRunning each
 * open their own ODBC session: the first holds a lock, and the two watchers poll pg_stat_activity
 * on a thread. PrivatePgClusterEnvironment keeps one cluster per program in a static and hands it
 * out thawed and running.
 */
#include "private_pg_cluster.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "odbc_session.h"
#include "pg_cluster.h"

#ifndef CORVANE_SOURCE_DIR
#error "CORVANE_SOURCE_DIR must name the repository"
#endif

// posix_spawnp in Run passes this process's environment, including the variables Create sets.
extern char** environ;

namespace samples::testing {

namespace fs = std::filesystem;

namespace {

const char* const kServerBin = "/usr/lib/postgresql/15/bin";
// Marks a folder as one of these clusters, both for mkdtemp and for RemoveStaleClusters.
const char* const kFolderPrefix = "corvane-pgloss-";
// Holds the pid of the program that made the folder.
const char* const kOwnerFile = "owner";

std::string TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used only when it is set and not empty.
    return tmp && *tmp ? tmp : "/tmp";
}

// The server refuses to run as root: then its tools run as the postgres user.
std::vector<std::string> AsServer(std::vector<std::string> arguments) {
    // The command is wrapped only when the effective uid is 0; otherwise it is returned unchanged.
    if (geteuid() != 0) return arguments;
    std::vector<std::string> command = {"runuser", "-u", "postgres", "--"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

// Runs a program (no shell) with this process's environment, its output appended to the log;
// returns its exit status, -1 when it cannot be started or ends by a signal.
int Run(const std::vector<std::string>& arguments, const std::string& log) {
    std::vector<char*> argv;
    // The pointers point into arguments, which outlives the spawn. argv ends in nullptr as
    // posix_spawnp requires.
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // File actions run in order, so stderr duplicates the stdout that already points at the log,
    // and both streams land there together.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // runuser and the server tools must not start in a folder the postgres user cannot reach.
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp reports failure by its return value, not through errno.
    if (failed) return -1;
    int status = 0;
    // A signal that interrupts waitpid is retried; any other error gives up with -1.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // Death by signal gives -1, so callers treat it like any nonzero status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Tail(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the last 2000 characters. A 5000-character log gives characters 3000 to 4999, and a
    // missing file gives "".
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Clusters of test programs that died (their owner process is gone) are stopped and removed,
// so that no forgotten server keeps running.
void RemoveStaleClusters() {
    std::error_code ignored;
    // With the error_code overload, an unreadable TempRoot simply yields no entries.
    for (const auto& entry : fs::directory_iterator(TempRoot(), ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0) continue;
        std::ifstream owner(entry.path() / kOwnerFile);
        long pid = 0;
        // Folders without a readable positive pid are skipped, including one whose owner is still
        // writing the file.
        if (!(owner >> pid) || pid <= 0) continue;
        // Signal 0 only probes. The folder is kept when the process exists, or when the probe
        // fails for any reason other than ESRCH, for example EPERM for another user's live
        // process.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string data = (entry.path() / "data").string();
        // Stops the server only where postmaster.pid shows it may run; the tool's output is
        // discarded.
        if (fs::exists(data + "/postmaster.pid"))
            Run(AsServer({std::string(kServerBin) + "/pg_ctl", "-D", data, "-m", "immediate", "-w", "stop"}),
                "/dev/null");
        fs::remove_all(entry.path(), ignored);
    }
}

}  // namespace

PrivatePgCluster::PrivatePgCluster(std::string folder, std::string port)
    : m_folder(std::move(folder)), m_port(std::move(port)) {}

std::unique_ptr<PrivatePgCluster> PrivatePgCluster::Create(std::string* why_not) {
    // Every failure returns nullptr and stores the reason when the caller asked for one.
    auto none = [why_not](const std::string& why) -> std::unique_ptr<PrivatePgCluster> {
        if (why_not) *why_not = why;
        return nullptr;
    };
    if (access((std::string(kServerBin) + "/pg_ctl").c_str(), X_OK) != 0)
        return none("PostgreSQL 15 is not installed");
    // Runs before this program's own folder exists, so it is never taken for a stale one.
    RemoveStaleClusters();
    std::string pattern = TempRoot() + "/" + kFolderPrefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, terminated buffer.
    if (!mkdtemp(buffer.data())) return none("cannot create a folder from " + pattern);
    const std::string folder = buffer.data();
    // mkdtemp creates the folder with mode 0700; 0755 lets the postgres user, under runuser, enter
    // it.
    chmod(folder.c_str(), 0755);
    // Later programs read this pid in RemoveStaleClusters to tell whether the owner is gone.
    std::ofstream(folder + "/" + kOwnerFile) << getpid() << "\n";
    // The socket lives in the cluster's own folder, so any port names it uniquely; one of the
    // process's own keeps the server's logs and shared memory keys apart from the shared cluster.
    const std::string port = std::to_string(40000 + getpid() % 20000);
    // Set before Restart, because Run hands this environment to scripts/pg-start.
    setenv("CORVANE_PG_DIR", folder.c_str(), 1);
    setenv("CORVANE_PG_PORT", port.c_str(), 1);
    // Built with new because the constructor is private.
    std::unique_ptr<PrivatePgCluster> cluster(new PrivatePgCluster(folder, port));
    try {
        cluster->Restart();
        // The killed server must keep every commit a test made before it (the shared cluster
        // trades that for speed): WAL is written at each commit.
        const std::string socket = folder + "/socket";
        cluster->RunServerTool(AsServer({std::string(kServerBin) + "/psql", "-X", "-q", "-h", socket, "-p", port,
                                         "-d", "postgres", "-c", "ALTER SYSTEM SET synchronous_commit = on"}),
                               "ALTER SYSTEM");
        // The reload applies the ALTER SYSTEM setting without restarting the server.
        cluster->RunServerTool(AsServer({std::string(kServerBin) + "/pg_ctl", "-D", folder + "/data", "reload"}),
                               "pg_ctl reload");
    } catch (const std::exception& e) {
        // Returning drops cluster, and its destructor stops any started server and removes the
        // folder.
        return none(e.what());
    }
    return cluster;
}

PrivatePgCluster::~PrivatePgCluster() {
    // Thaws first so the stop can reach stopped processes.
    Thaw();
    if (IsRunning()) {
        // Errors are swallowed because a destructor must not throw.
        try {
            StopImmediately();
        } catch (const std::exception&) {
        }
    }
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

void PrivatePgCluster::RunServerTool(const std::vector<std::string>& arguments, const char* what) const {
    const std::string log = m_folder + "/tools.log";
    // The exception text carries the last 2000 characters of tools.log and of server.log.
    if (Run(arguments, log) != 0)
        throw std::runtime_error(std::string(what) + " failed: " + Tail(log) + Tail(m_folder + "/server.log"));
}

void PrivatePgCluster::StopImmediately() {
    // A stopped process would not take the signal to end.
    Thaw();
    // -w makes pg_ctl wait up to 30 seconds (-t 30) for the server to end; a server that outlives
    // that throws.
    RunServerTool(AsServer({std::string(kServerBin) + "/pg_ctl", "-D", m_folder + "/data", "-m", "immediate", "-w",
                            "-t", "30", "stop"}),
                  "pg_ctl stop -m immediate");
}

void PrivatePgCluster::Restart() {
    // Not wrapped by AsServer; the script gets this process's environment, including the folder
    // and port set in Create.
    RunServerTool({"bash", CORVANE_SOURCE_DIR "/scripts/pg-start"}, "scripts/pg-start");
}

std::string PrivatePgCluster::ListenOnLoopback() {
    const std::string hba = m_folder + "/data/pg_hba.conf";
    // Each call appends another line allowing password logins from 127.0.0.1.
    RunServerTool(AsServer({"sh", "-c", "echo 'host all all 127.0.0.1/32 scram-sha-256' >> '" + hba + "'"}),
                  "adding a loopback login");
    RunServerTool(AsServer({std::string(kServerBin) + "/psql", "-X", "-q", "-h", m_folder + "/socket", "-p", m_port,
                            "-d", "postgres", "-c", "ALTER SYSTEM SET listen_addresses = '127.0.0.1'"}),
                  "ALTER SYSTEM");
    // listen_addresses takes effect only when the server starts, hence the stop and restart.
    StopImmediately();
    Restart();
    return m_port;
}

int PrivatePgCluster::Freeze() {
    // An already frozen server is not signalled again; the earlier count is returned.
    if (!m_frozen.empty()) return static_cast<int>(m_frozen.size());
    // The first value in postmaster.pid is the postmaster's pid.
    std::ifstream pidFile(m_folder + "/data/postmaster.pid");
    long postmaster = 0;
    if (!(pidFile >> postmaster) || postmaster <= 0) throw std::runtime_error("the server does not run");
    // The postmaster first, so that it starts no new process while its children are stopped.
    if (kill(static_cast<pid_t>(postmaster), SIGSTOP) != 0) throw std::runtime_error("cannot stop the server");
    m_frozen.push_back(static_cast<int>(postmaster));
    std::error_code ignored;
    // Only numeric names under /proc are processes.
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name in parentheses may itself hold spaces or ')', so parsing starts after the last
        // ')'. For "4321 (postgres: writer) S 4000 …", state is S and parent is 4000.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 1));
        std::string state;
        long parent = 0;
        // Only direct children of the postmaster are stopped.
        if (!(fields >> state >> parent) || parent != postmaster) continue;
        const auto child = static_cast<pid_t>(std::stol(name));
        // A process that has gone, or cannot be signalled, is left out of the count.
        if (kill(child, SIGSTOP) == 0) m_frozen.push_back(child);
    }
    // The count includes the postmaster, so a postmaster with 5 children gives 6.
    return static_cast<int>(m_frozen.size());
}

void PrivatePgCluster::Thaw() {
    // Each remembered pid gets SIGCONT and errors are ignored; clearing the list makes IsFrozen
    // false.
    for (const int pid : m_frozen) kill(static_cast<pid_t>(pid), SIGCONT);
    m_frozen.clear();
}

bool PrivatePgCluster::IsRunning() const {
    // pg_ctl status exits with 0 only while the server runs.
    return Run(AsServer({std::string(kServerBin) + "/pg_ctl", "-D", m_folder + "/data", "status"}), "/dev/null") == 0;
}

// --- table lock --------------------------------------------------------------------------------

struct TableLock::Session {
    docbase::OdbcSession odbc;
    explicit Session(const std::string& text) : odbc(text) {}
};

TableLock::TableLock(const DataSource& source, const std::string& table)
    : m_session(std::make_unique<Session>(
          docbase::dsn_connection_text(source.dsn, source.user, source.password))) {
    // The lock lives in an open transaction and is held until the destructor rolls it back.
    m_session->odbc.begin();
    m_session->odbc.execute("LOCK TABLE " + docbase::quote_identifier(table) + " IN ACCESS EXCLUSIVE MODE");
}

TableLock::~TableLock() {
    try {
        m_session->odbc.rollback();
    } catch (const std::exception&) {
        // The server went away with the transaction.
    }
}

// --- the watcher -------------------------------------------------------------------------------

LossWhenBlocked::LossWhenBlocked(PrivatePgCluster& cluster, const DataSource& source,
                                 std::chrono::milliseconds timeout) {
    std::string text = docbase::dsn_connection_text(source.dsn, source.user, source.password);
    // Started in the body, after every member is initialised, so Watch sees m_stopped false and
    // m_failure empty.
    m_thread = std::thread(&LossWhenBlocked::Watch, this, std::ref(cluster), std::move(text), source.name, timeout);
}

// Joining here keeps the thread from outliving the object whose members it writes.
LossWhenBlocked::~LossWhenBlocked() { Join(); }

bool LossWhenBlocked::Join() {
    if (m_thread.joinable()) m_thread.join();
    return m_stopped.load();
}

std::string LossWhenBlocked::Failure() const {
    // Watch writes m_failure on its own thread, so reads take the same lock.
    std::lock_guard lock(m_lock);
    return m_failure;
}

void LossWhenBlocked::Watch(PrivatePgCluster& cluster, std::string connectText, std::string database,
                            std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    try {
        docbase::OdbcSession watcher(connectText);
        // Counts sessions of the named database that wait on a lock, leaving out the watcher's own
        // session.
        const std::string blocked =
            "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = '" + database +
            "' AND pid <> pg_backend_pid()";
        while (std::chrono::steady_clock::now() < deadline) {
            const docbase::Field count = watcher.scalar(blocked);
            // An empty result counts as no waiter.
            if (count && *count != "0") {
                cluster.StopImmediately();
                // Written before the atomic store, so a Join that returns true also sees this
                // time.
                m_stopTime = std::chrono::steady_clock::now();
                m_stopped.store(true);
                return;
            }
            // Polls every 5 ms until the deadline.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard lock(m_lock);
        m_failure = "no statement waited for a lock in " + database;
    } catch (const std::exception& e) {
        std::lock_guard lock(m_lock);
        // Any error is recorded here, including a failed stop of the server.
        m_failure = e.what();
    }
}

// --- the freezing watcher ------------------------------------------------------------------------

FreezeWhenRunning::FreezeWhenRunning(PrivatePgCluster& cluster, const DataSource& source, std::string fragment,
                                     std::chrono::milliseconds timeout)
    : m_cluster(cluster) {
    std::string text = docbase::dsn_connection_text(source.dsn, source.user, source.password);
    m_thread = std::thread(&FreezeWhenRunning::Watch, this, std::move(text), source.name, std::move(fragment), timeout);
}

FreezeWhenRunning::~FreezeWhenRunning() {
    Join();
    // Runs after the join, so a freeze the thread made is always undone.
    m_cluster.Thaw();
}

bool FreezeWhenRunning::Join() {
    if (m_thread.joinable()) m_thread.join();
    return m_frozen.load();
}

std::string FreezeWhenRunning::Failure() const {
    std::lock_guard lock(m_lock);
    return m_failure;
}

void FreezeWhenRunning::Watch(std::string connectText, std::string database, std::string fragment,
                              std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    try {
        bool running = false;
        {
            // The watching session goes before the server is frozen.
            docbase::OdbcSession watcher(connectText);
            std::string literal = "'";
            // Each quote in the fragment is doubled to make an SQL literal, so it's becomes
            // 'it''s'.
            for (const char c : fragment) literal += c == '\'' ? std::string("''") : std::string(1, c);
            literal += "'";
            const std::string active =
                "SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND datname = '" + database +
                "' AND pid <> pg_backend_pid() AND position(" + literal + " IN query) > 0";
            while (!running && std::chrono::steady_clock::now() < deadline) {
                const docbase::Field count = watcher.scalar(active);
                running = count && *count != "0";
                if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (!running) {
            std::lock_guard lock(m_lock);
            m_failure = "no statement holding '" + fragment + "' ran in " + database;
            return;
        }
        // Freeze throws when the server does not run; the error is recorded as the failure.
        m_cluster.Freeze();
        // Set before the atomic store, so a Join that returns true also sees this time.
        m_frozenAt = std::chrono::steady_clock::now();
        m_frozen.store(true);
    } catch (const std::exception& e) {
        std::lock_guard lock(m_lock);
        m_failure = e.what();
    }
}

bool SaysConnectionLost(const std::string& text) {
    // Lowercases byte by byte through unsigned char, so std::tolower never receives a negative
    // value.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The phrases are all lowercase to match the lowered text; any one of them as a substring is
    // enough.
    static const char* const kWords[] = {
        "connection to the database was lost", "server closed the connection", "terminating connection",
        "no connection to the server", "could not send data", "could not receive data",
        "connection not open", "the connection has been closed"};
    for (const char* words : kWords) {
        if (lower.find(words) != std::string::npos) return true;
    }
    return false;
}

}  // namespace samples::testing

namespace samples::testing {

namespace {

std::unique_ptr<PrivatePgCluster>& ProgramCluster() {
    // A function-local static, so it exists before the environment's SetUp and lives until the
    // program ends.
    static std::unique_ptr<PrivatePgCluster> cluster;
    return cluster;
}

std::string& ProgramClusterFailure() {
    static std::string why;
    return why;
}

}  // namespace

void PrivatePgClusterEnvironment::SetUp() {
    // On failure the slot stays null and the reason is kept for Cluster to report.
    ProgramCluster() = PrivatePgCluster::Create(&ProgramClusterFailure());
}

// The reset runs the cluster's destructor, which stops the server and removes its folder.
void PrivatePgClusterEnvironment::TearDown() { ProgramCluster().reset(); }

PrivatePgCluster* PrivatePgClusterEnvironment::Cluster(std::string* why_not) {
    PrivatePgCluster* cluster = ProgramCluster().get();
    if (!cluster) {
        if (why_not) *why_not = ProgramClusterFailure();
        return nullptr;
    }
    // A test that failed half-way may have left the server stopped or frozen.
    cluster->Thaw();
    // Restart throws std::runtime_error when scripts/pg-start fails, and the error reaches the
    // calling test.
    if (!cluster->IsRunning()) cluster->Restart();
    return cluster;
}

}  // namespace samples::testing
