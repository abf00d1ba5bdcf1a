/*
 * Locates the PostgreSQL cluster that scripts/pg-start runs and builds the text needed to connect
 * to it. find_pg_cluster reads KEY=value lines from the env file in pg_cluster_folder(), checks
 * that the server's Unix socket exists, and then reads the password from the file the env names.
 * Any missing piece yields nullopt plus a reason. pg_connection_text and quote_identifier turn the
 * result into a driver connection string and SQL identifiers.
 */
#include "pg_cluster.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace samples::docbase {

namespace {

// Strips blanks, tabs and line ends from both ends; a string made only of them becomes empty.
std::string trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string pg_cluster_folder() {
    const char* folder = std::getenv("CORVANE_PG_DIR");
    // An unset and an empty variable both fall back to the default folder.
    return folder && *folder ? folder : "/tmp/corvane-pg";
}

std::optional<PgCluster> find_pg_cluster(std::string* why_not) {
    const std::string not_running = "PostgreSQL not running (scripts/pg-start)";
    // Stores the reason only when the caller passed a pointer.
    auto none = [why_not](const std::string& why) -> std::optional<PgCluster> {
        if (why_not) *why_not = why;
        return std::nullopt;
    };
    std::ifstream env(pg_cluster_folder() + "/env");
    if (!env) return none(not_running);

    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(env, line)) {
        auto eq = line.find('=');
        // Lines without '=' are skipped and a repeated key keeps its last value. Only the first
        // '=' splits, so "A = b=c" gives key "A" and value "b=c".
        if (eq != std::string::npos) values[trimmed(line.substr(0, eq))] = trimmed(line.substr(eq + 1));
    }
    // operator[] yields an empty string for each missing key, which the check below rejects.
    PgCluster cluster{values["CORVANE_PG_HOST"], values["CORVANE_PG_PORT"],
                      values["CORVANE_PG_USER"], values["CORVANE_PG_DB"], ""};
    if (cluster.host.empty() || cluster.port.empty() || cluster.user.empty() ||
        cluster.database.empty())
        return none(pg_cluster_folder() + "/env is incomplete; rerun scripts/pg-start");

    struct stat socket_state {};
    // host is the socket folder, and the server's socket there is named .s.PGSQL.<port>, for
    // example "/tmp/x/.s.PGSQL.5432".
    std::string socket = cluster.host + "/.s.PGSQL." + cluster.port;
    if (stat(socket.c_str(), &socket_state) != 0 || !S_ISSOCK(socket_state.st_mode))
        return none(not_running);

    std::ifstream password(values["CORVANE_PG_PASSWORD_FILE"]);
    // Only the first line of the password file counts, and a blank first line is treated as
    // unreadable.
    if (!password || !std::getline(password, cluster.password) ||
        trimmed(cluster.password).empty())
        return none("cannot read the PostgreSQL password file named in " + pg_cluster_folder() +
                    "/env");
    cluster.password = trimmed(cluster.password);
    return cluster;
}

std::string pg_connection_text(const PgCluster& cluster, const std::string& database) {
    return "Driver={PostgreSQL Unicode};Servername=" + cluster.host + ";Port=" + cluster.port +
           ";Database=" + database + ";UID=" + cluster.user + ";PWD=" + cluster.password + ";";
}

// Inner double quotes are doubled, so my"db becomes "my""db".
std::string quote_identifier(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace samples::docbase
