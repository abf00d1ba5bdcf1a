// Data source sections of an odbc.ini file.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pg_cluster.h"

namespace samples::docbase {

struct DataSourceSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // in file order
};

// "[name]" and one "key=value" line per key.
std::string format_section(const DataSourceSection& section);

// The section for an SQLite file, driver "SQLite3" of the project's odbcinst.ini.
DataSourceSection sqlite_section(const std::string& name, const std::filesystem::path& file);

// The section for a database of the pg-start cluster, driver "PostgreSQL Unicode"; it names no
// login: the user and password go with the connection.
DataSourceSection pg_section(const std::string& name, const PgCluster& cluster,
                             const std::string& database);

// Adds the section to the file, replacing a section of the same name (case-insensitive) and
// keeping everything else. The file is written whole (temporary file, then rename); a missing
// file is created. Throws std::runtime_error when it cannot be written.
void put_section(const std::filesystem::path& ini, const DataSourceSection& section);

}  // namespace samples::docbase
