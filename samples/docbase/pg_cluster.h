// The private PostgreSQL cluster of scripts/pg-start, as its env file describes it.
#pragma once

#include <optional>
#include <string>

namespace samples::docbase {

struct PgCluster {
    std::string host;      // the socket folder
    std::string port;
    std::string user;
    std::string database;  // the maintenance database the role owns
    std::string password;
};

// The folder of the cluster: $CORVANE_PG_DIR, else /tmp/corvane-pg.
std::string pg_cluster_folder();

// Reads <folder>/env and the password file it names. nullopt, with the reason, when the file is
// missing or incomplete or no server socket is there.
std::optional<PgCluster> find_pg_cluster(std::string* why_not = nullptr);

// A connection text that needs no data source: the driver by name, the socket and the login.
std::string pg_connection_text(const PgCluster& cluster, const std::string& database);

// name in double quotes, inner quotes doubled, for CREATE/DROP DATABASE.
std::string quote_identifier(const std::string& name);

}  // namespace samples::docbase
