// Testing support for database-loss tests: a PostgreSQL cluster of the test program's own (its
// own folder and port, made once per program with scripts/pg-start), a server that can be
// killed the way a crash or a power cut kills it and started again, a table lock that holds a
// statement in the server, and a watcher that kills the server once a statement waits there.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_databases.h"

namespace samples::testing {

class PrivatePgCluster {
public:
    // Makes and starts a cluster in a new folder under $TMPDIR (or /tmp) and points this
    // process's test databases at it (CORVANE_PG_DIR, CORVANE_PG_PORT), so that
    // fresh_database(Driver::PostgreSQL) makes its databases there. Call it before the first
    // fresh_database. Clusters left by test programs that died are stopped and removed first.
    // nullptr, with the reason, when PostgreSQL is not installed or the cluster cannot start.
    static std::unique_ptr<PrivatePgCluster> Create(std::string* why_not = nullptr);
    // Stops the server and removes the folder.
    ~PrivatePgCluster();
    PrivatePgCluster(const PrivatePgCluster&) = delete;
    PrivatePgCluster& operator=(const PrivatePgCluster&) = delete;

    // Kills the server at once (pg_ctl stop -m immediate): every connection is cut without a
    // goodbye, as when the server crashes. Returns once the server is gone; throws
    // std::runtime_error when it does not stop.
    void StopImmediately();
    // Starts the stopped server again on the same folder and port (its data kept).
    void Restart();
    bool IsRunning() const;

    // Makes the server listen on 127.0.0.1 as well (the cluster's port), logins by password, and
    // starts it again; returns the port. Clients then meet it over TCP, as across a network.
    std::string ListenOnLoopback();

    // Stops every process of the server with SIGSTOP, as a machine that hangs or a network
    // partition leaves it: connections stay up and the kernel still takes what clients send,
    // but nothing answers, not even a cancel request or a new login. Returns the number of
    // processes stopped; throws std::runtime_error when the server does not run.
    int Freeze();
    // Lets the frozen processes go on (SIGCONT).
    void Thaw();
    bool IsFrozen() const { return !m_frozen.empty(); }

    const std::string& Folder() const { return m_folder; }

private:
    PrivatePgCluster(std::string folder, std::string port);
    void RunServerTool(const std::vector<std::string>& arguments, const char* what) const;

    std::string m_folder;
    std::string m_port;
    std::vector<int> m_frozen;
};

// The server frozen for a scope: thawed when the scope ends, a failed assertion included.
class FrozenServer {
public:
    explicit FrozenServer(PrivatePgCluster& cluster) : m_cluster(cluster) { m_cluster.Freeze(); }
    ~FrozenServer() { m_cluster.Thaw(); }
    FrozenServer(const FrozenServer&) = delete;
    FrozenServer& operator=(const FrozenServer&) = delete;

private:
    PrivatePgCluster& m_cluster;
};

// Holds an ACCESS EXCLUSIVE lock on a table in an open transaction, so that every statement
// that reads the table waits in the server until the lock goes (or the server dies).
class TableLock {
public:
    TableLock(const DataSource& source, const std::string& table);
    ~TableLock();  // ends the transaction; quiet when the server is gone
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    struct Session;
    std::unique_ptr<Session> m_session;
};

// A thread that watches the data source's database and kills the server once a statement of
// another session waits for a lock there: the moment a request is caught mid-way. Without such
// a statement within the time-out it kills nothing.
class LossWhenBlocked {
public:
    LossWhenBlocked(PrivatePgCluster& cluster, const DataSource& source,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));
    ~LossWhenBlocked();  // joins the thread
    LossWhenBlocked(const LossWhenBlocked&) = delete;
    LossWhenBlocked& operator=(const LossWhenBlocked&) = delete;

    // Waits for the thread; true when it found the statement and killed the server.
    bool Join();
    // When the server was killed (valid after Join returned true).
    std::chrono::steady_clock::time_point StopTime() const { return m_stopTime; }
    // What went wrong in the watcher ("" when nothing).
    std::string Failure() const;

private:
    void Watch(PrivatePgCluster& cluster, std::string connectText, std::string database,
               std::chrono::milliseconds timeout);

    std::thread m_thread;
    std::atomic<bool> m_stopped{false};
    std::chrono::steady_clock::time_point m_stopTime{};
    mutable std::mutex m_lock;
    std::string m_failure;
};

// A thread that freezes the server (PrivatePgCluster::Freeze) once a statement of another
// session whose text holds the fragment is under way in the data source's database: the moment
// a request waits in the server. The server is thawed when the object goes.
class FreezeWhenRunning {
public:
    FreezeWhenRunning(PrivatePgCluster& cluster, const DataSource& source, std::string fragment,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));
    ~FreezeWhenRunning();  // joins the thread, then thaws the server
    FreezeWhenRunning(const FreezeWhenRunning&) = delete;
    FreezeWhenRunning& operator=(const FreezeWhenRunning&) = delete;

    // Waits for the thread; true when it found the statement and froze the server.
    bool Join();
    // When the server was frozen (valid after Join returned true).
    std::chrono::steady_clock::time_point FreezeTime() const { return m_frozenAt; }
    std::string Failure() const;

private:
    void Watch(std::string connectText, std::string database, std::string fragment, std::chrono::milliseconds timeout);

    PrivatePgCluster& m_cluster;
    std::thread m_thread;
    std::atomic<bool> m_frozen{false};
    std::chrono::steady_clock::time_point m_frozenAt{};
    mutable std::mutex m_lock;
    std::string m_failure;
};

// Whether the text reads as a lost connection to the server (the words PostgreSQL's client
// library and driver use: "server closed the connection", "terminating connection",
// "no connection to the server", "could not send data", ...).
bool SaysConnectionLost(const std::string& text);

// One cluster for a whole test program: made before the first test, removed after the last.
// Add it in main with ::testing::AddGlobalTestEnvironment(new PrivatePgClusterEnvironment).
class PrivatePgClusterEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    // The program's cluster, running; nullptr (with the reason) when none could be made.
    static PrivatePgCluster* Cluster(std::string* why_not = nullptr);
};

}  // namespace samples::testing
