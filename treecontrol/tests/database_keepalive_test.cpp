// Connections to the PostgreSQL server over TCP carry keep-alives and a user time-out, so that
// a server gone quiet across a network is found out by the kernel: the tree's and the letter
// merge's connections alike; a data source with libpq options of its own keeps its own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ado/connection.h"
#include "control_app_names.h"
#include "database_loss_support.h"
#include "db_connection.h"
#include "odbc_ini.h"
#include "odbctext/odbc_connect_text.h"

namespace {

struct SocketOptions {
    int keepalive = 0, idle = 0, interval = 0, count = 0;
    unsigned userTimeout = 0;
};

// The options of this process's TCP sockets connected to the port on 127.0.0.1.
std::vector<SocketOptions> SocketsTo(int port) {
    std::vector<SocketOptions> found;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) return found;
    while (const dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (fd <= 2 || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        if (peer.sin_family != AF_INET || ntohs(peer.sin_port) != port) continue;
        SocketOptions o;
        socklen_t size = sizeof(int);
        getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &o.keepalive, &size);
        size = sizeof(int);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &o.idle, &size);
        size = sizeof(int);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &o.interval, &size);
        size = sizeof(int);
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &o.count, &size);
        size = sizeof o.userTimeout;
        getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &o.userTimeout, &size);
        found.push_back(o);
    }
    closedir(folder);
    return found;
}

// A setting of the kernel's, as /proc/sys gives it.
int KernelSetting(const char* name) {
    std::ifstream in(std::string("/proc/sys/net/ipv4/") + name);
    int value = -1;
    in >> value;
    return value;
}

using KeepaliveTest = tree_loss_test::LossTest;

TEST_F(KeepaliveTest, ServerConnectionsCarryKeepalivesAndAUserTimeout) {
    const std::string port = m_cluster->ListenOnLoopback();
    samples::docbase::PgCluster loopback{"127.0.0.1", port, m_db.user, m_db.name, m_db.password};
    const auto section = [&](const std::string& name, const char* ownOptions) {
        samples::docbase::DataSourceSection s = samples::docbase::pg_section(name, loopback, m_db.name);
        if (ownOptions) s.keys.emplace_back("pqopt", ownOptions);
        samples::docbase::put_section(std::getenv("ODBCINI"), s);
        return name;
    };
    struct Source {
        const char* name;
        std::string dsn;
        SocketOptions expected;
    };
    const Source sources[] = {
        // Data unacknowledged for as long as a call may wait: the query time-out and its grace.
        {"a data source without libpq options", section(m_db.dsn + "_tcp", nullptr), {1, 10, 5, 3, 35000}},
        // Only its own setting; the rest are the kernel's (libpq turns keep-alives on).
        {"a data source with libpq options",
         section(m_db.dsn + "_tcp_own", "keepalives_idle=42"),
         {1, 42, KernelSetting("tcp_keepalive_intvl"), KernelSetting("tcp_keepalive_probes"), 0}},
    };
    // A connection kept open while its socket is looked at.
    using Opener = std::function<std::shared_ptr<void>(const std::string& dsn)>;
    const struct {
        const char* name;
        Opener open;
    } connections[] = {
        {"the tree's connection",
         [&](const std::string& dsn) -> std::shared_ptr<void> {
             auto connection = std::make_shared<CDbConnection>();
             const odbctext::ConnectText text =
                 odbctext::BuildConnectText(dsn, m_db.user, m_db.password, kTreeControlAppName);
             EXPECT_TRUE(connection->OpenConnection(text.text, std::nullopt)) << connection->LastError();
             return connection;
         }},
        {"the letter merge's data-access connection",
         [&](const std::string& dsn) -> std::shared_ptr<void> {
             auto connection = std::make_shared<ado::Connection>();
             connection->open("Data Source=" + dsn + ";User ID=" + m_db.user + ";Password=" + m_db.password);
             return connection;
         }},
    };
    for (const auto& source : sources) {
        for (const auto& connection : connections) {
            SCOPED_TRACE(std::string(connection.name) + ", " + source.name);
            const std::shared_ptr<void> open = connection.open(source.dsn);
            const std::vector<SocketOptions> sockets = SocketsTo(std::stoi(port));
            ASSERT_EQ(sockets.size(), 1u);
            EXPECT_EQ(sockets[0].keepalive, source.expected.keepalive);
            EXPECT_EQ(sockets[0].idle, source.expected.idle);
            EXPECT_EQ(sockets[0].interval, source.expected.interval);
            EXPECT_EQ(sockets[0].count, source.expected.count);
            EXPECT_EQ(sockets[0].userTimeout, source.expected.userTimeout);
        }
    }
}

}  // namespace
