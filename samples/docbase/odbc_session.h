// One ODBC connection for the sample tools: statements, text rows and prepared inserts.
// Every failure throws OdbcError carrying the driver's diagnostics.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace samples::docbase {

class OdbcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Field = std::optional<std::string>;  // nullopt is SQL NULL
using Row = std::vector<Field>;

// What a parameter is sent as; its value always travels as text.
enum class ParamType { Integer, Text, Timestamp };

class OdbcSession;

class PreparedStatement {
public:
    PreparedStatement(PreparedStatement&&) noexcept;
    PreparedStatement& operator=(PreparedStatement&&) = delete;
    PreparedStatement(const PreparedStatement&) = delete;
    ~PreparedStatement();

    // One value per parameter marker, in the types given to prepare().
    void run(const Row& values);

private:
    friend class OdbcSession;
    PreparedStatement(void* statement, std::vector<ParamType> types, std::string sql);
    void* statement_;
    std::vector<ParamType> types_;
    std::string sql_;
};

class OdbcSession {
public:
    // connection_text as for SQLDriverConnect, e.g. "DSN=name;UID=u;PWD=p;".
    explicit OdbcSession(const std::string& connection_text);
    ~OdbcSession();
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    void execute(const std::string& sql);
    std::vector<Row> query(const std::string& sql);
    // The first column of the first row, nullopt when there is no row or it is NULL.
    Field scalar(const std::string& sql);
    PreparedStatement prepare(const std::string& sql, std::vector<ParamType> types);

    // Groups many writes in one transaction; commit() or rollback() ends it.
    void begin();
    void commit();
    void rollback();

    // The DBMS name the driver reports ("SQLite", "PostgreSQL").
    std::string dbms_name();

private:
    void* env_ = nullptr;
    void* dbc_ = nullptr;
    bool connected_ = false;
};

// The connection text for a data source name with an optional login.
std::string dsn_connection_text(const std::string& dsn, const std::string& user,
                                const std::string& password);

}  // namespace samples::docbase
