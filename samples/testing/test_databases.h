// Fresh, empty databases for tests that talk ODBC, on the embedded SQLite driver and on the
// private PostgreSQL cluster of scripts/pg-start.
#pragma once

#include <optional>
#include <string>

namespace samples::testing {

enum class Driver { SQLite, PostgreSQL };

// dsn: the lower-case data source name in this process's odbc.ini; user and password: the login
// to pass with it ("" for SQLite); name: the SQLite file path or the PostgreSQL database name.
struct DataSource {
    Driver driver;
    std::string dsn, user, password, name;
};

// On first use points ODBCSYSINI at the project's odbcinst.ini and ODBCINI at a temporary
// odbc.ini of this process, then adds a data source for a new, empty database. PostgreSQL
// databases are dropped and SQLite files removed when the process exits. Returns nullopt, with
// the reason in *why_not, when the database cannot be made (PostgreSQL not running).
std::optional<DataSource> fresh_database(Driver d, std::string* why_not = nullptr);

// Creates the document base tables (tzo_*) in the data source; throws std::runtime_error with
// the driver's message on failure.
void create_document_schema(const DataSource&);

// "SQLite" or "PostgreSQL", for test names.
std::string driver_name(Driver);

}  // namespace samples::testing
