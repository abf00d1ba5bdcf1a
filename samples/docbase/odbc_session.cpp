/*
 * Wraps the ODBC C API in owning objects. OdbcSession holds an environment and a connection
 * handle, runs direct SQL through short-lived Statement guards, and hands out PreparedStatement
 * objects that own their statement handle until destroyed. Every return code goes through check,
 * which turns a failure into OdbcError carrying the handle's diagnostic records. Data moves only
 * as text: query reads each column as characters, and run binds each parameter as character data
 * whatever SQL type it declares. begin turns autocommit off and commit or rollback turn it back
 * on; the destructor rolls back open work before disconnecting.
 */
#include "odbc_session.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <utility>

namespace samples::docbase {

namespace {

// Joins the diagnostic records, numbered from 1 until SQLGetDiagRec stops returning SQL_SUCCESS,
// as "STATE: message" pairs separated by "; ".
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::string text;
    // Five SQLSTATE characters plus the terminating zero.
    SQLCHAR state[6];
    SQLCHAR message[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1;
         SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length) ==
             SQL_SUCCESS;
         ++i) {
        if (!text.empty()) text += "; ";
        text += reinterpret_cast<const char*>(state);
        text += ": ";
        text += reinterpret_cast<const char*>(message);
    }
    return text.empty() ? "no diagnostics" : text;
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const std::string& what) {
    // SQL_NO_DATA counts as success, so an UPDATE or DELETE that touches no rows does not throw.
    // SQL_ERROR, SQL_INVALID_HANDLE and every other code throw with the diagnostics of the handle
    // passed in.
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA) return;
    throw OdbcError(what + ": " + diagnostics(type, handle));
}

// A statement handle that is freed on every path.
class Statement {
public:
    // On failure the constructor throws before the object exists, so the destructor never runs.
    // The diagnostics come from the connection because no statement handle exists yet.
    explicit Statement(SQLHDBC dbc) {
        check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle_), SQL_HANDLE_DBC, dbc,
              "cannot allocate a statement");
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, handle_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT get() const { return handle_; }
    // Replaces the held handle with SQL_NULL_HSTMT, so the destructor no longer frees the
    // statement and the caller takes over freeing it.
    SQLHSTMT release() { return std::exchange(handle_, static_cast<SQLHSTMT>(SQL_NULL_HSTMT)); }

private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

// Reads one column in 4096-byte pieces. While more text remains, SQLGetData returns
// SQL_SUCCESS_WITH_INFO and each piece adds 4095 characters; the last call returns SQL_SUCCESS
// with the remaining length in indicator. A 5000-character value arrives as 4095 then 905.
Field read_field(SQLHSTMT statement, SQLUSMALLINT column, const std::string& sql) {
    std::string value;
    char buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc =
            SQLGetData(statement, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) break;
        check(rc, SQL_HANDLE_STMT, statement, "cannot read column " + std::to_string(column) +
                                                  " of: " + sql);
        // NULL yields nullopt, which keeps it apart from an empty string.
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        if (rc == SQL_SUCCESS) {
            value.append(buffer, static_cast<size_t>(indicator));
            break;
        }
        // Truncated: the buffer is full apart from its terminating zero.
        value.append(buffer, sizeof buffer - 1);
    }
    return value;
}

}  // namespace

// Private and reached only through OdbcSession::prepare, which passes a handle it has released
// from its Statement guard; from then on this object frees it.
PreparedStatement::PreparedStatement(void* statement, std::vector<ParamType> types,
                                     std::string sql)
    : statement_(statement), types_(std::move(types)), sql_(std::move(sql)) {}

// The moved-from object is left with a null handle, so only the new object frees the statement.
PreparedStatement::PreparedStatement(PreparedStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      types_(std::move(other.types_)),
      sql_(std::move(other.sql_)) {}

PreparedStatement::~PreparedStatement() {
    if (statement_) SQLFreeHandle(SQL_HANDLE_STMT, statement_);
}

void PreparedStatement::run(const Row& values) {
    // A count mismatch throws before anything is bound: two types and three values give "expected
    // 2 values, got 3 for: ...".
    if (values.size() != types_.size())
        throw OdbcError("expected " + std::to_string(types_.size()) + " values, got " +
                        std::to_string(values.size()) + " for: " + sql_);
    std::vector<SQLLEN> lengths(values.size());
    // Drops the previous run's bindings, which point into that run's values and lengths.
    SQLFreeStmt(statement_, SQL_RESET_PARAMS);
    for (size_t i = 0; i < values.size(); ++i) {
        SQLSMALLINT sql_type = SQL_VARCHAR;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        switch (types_[i]) {
            case ParamType::Integer:
                sql_type = SQL_INTEGER;
                // 10 is ODBC's column size for SQL_INTEGER; the value still travels as text and
                // the driver converts it.
                size = 10;
                break;
            case ParamType::Text:
                sql_type = SQL_VARCHAR;
                // A column size of zero is avoided, so an empty string or a NULL declares size 1.
                size = values[i] ? std::max<SQLULEN>(values[i]->size(), 1) : 1;
                break;
            case ParamType::Timestamp:
                sql_type = SQL_TYPE_TIMESTAMP;
                // 19 is the column size of "YYYY-MM-DD HH:MM:SS" without fractional seconds.
                size = 19;
                break;
        }
        // The explicit length means values are not read up to a terminating zero; SQL_NULL_DATA
        // sends NULL with no buffer.
        lengths[i] = values[i] ? static_cast<SQLLEN>(values[i]->size()) : SQL_NULL_DATA;
        auto* data = values[i] ? const_cast<char*>(values[i]->data()) : nullptr;
        check(SQLBindParameter(statement_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                               SQL_C_CHAR, sql_type, size, digits, data,
                               values[i] ? lengths[i] : 0, &lengths[i]),
              SQL_HANDLE_STMT, statement_, "cannot bind parameter " + std::to_string(i + 1));
    }
    check(SQLExecute(statement_), SQL_HANDLE_STMT, statement_, "cannot run: " + sql_);
    // Closes any cursor the execution opened so the same prepared handle can run again.
    SQLFreeStmt(statement_, SQL_CLOSE);
}

OdbcSession::OdbcSession(const std::string& connection_text) {
    // The SQLite driver loads libodbcinst for each connection and unloads it again, losing the
    // library's settings cache (and leak checkers report it). Using the library here keeps it
    // loaded for the whole process.
    UWORD config_mode = 0;
    SQLGetConfigMode(&config_mode);

    // Each handle is stored as soon as it exists, and a later failure frees the handles inline,
    // because the destructor does not run when a constructor throws.
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw OdbcError("cannot allocate an ODBC environment");
    env_ = env;
    // The ODBC version must be set on the environment before a connection handle is allocated from
    // it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw OdbcError("cannot allocate an ODBC connection");
    }
    dbc_ = dbc;
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    // With SQL_DRIVER_NOPROMPT the driver never asks for missing keys, so an incomplete text makes
    // the connection fail.
    SQLRETURN rc = SQLDriverConnect(dbc, nullptr,
                                    reinterpret_cast<SQLCHAR*>(const_cast<char*>(
                                        connection_text.c_str())),
                                    SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // The message may quote the connection text; keep the password out of it.
        std::string why = diagnostics(SQL_HANDLE_DBC, dbc);
        // Frees connection then environment, only after the diagnostics have been copied out of
        // the connection handle.
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        // Cuts everything from the first "PWD=", so "DSN=a;UID=u;PWD=p;" is shown as
        // "DSN=a;UID=u;". With no password, find gives npos and substr keeps the whole text.
        auto pwd = connection_text.find("PWD=");
        std::string shown = connection_text.substr(0, pwd);
        throw OdbcError("cannot connect (" + shown + "): " + why);
    }
    // Only a session that got this far is disconnected by the destructor.
    connected_ = true;
}

OdbcSession::~OdbcSession() {
    if (connected_) {
        // Discards work left open after begin without commit; with autocommit on there is nothing
        // to undo.
        SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLDisconnect(dbc_);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

void OdbcSession::execute(const std::string& sql) {
    // A fresh statement per call, freed when execute returns or throws, and any result set goes
    // with it.
    Statement statement(dbc_);
    check(SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                        SQL_NTS),
          SQL_HANDLE_STMT, statement.get(), "cannot run: " + sql);
}

// Each fetched row is read column by column in increasing order, the order ODBC's SQLGetData
// supports unless a driver allows any order. Each field passes through read_field.
std::vector<Row> OdbcSession::query(const std::string& sql) {
    Statement statement(dbc_);
    SQLHSTMT h = statement.get();
    check(SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS),
          SQL_HANDLE_STMT, h, "cannot run: " + sql);
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(h, &columns), SQL_HANDLE_STMT, h, "no result columns: " + sql);
    std::vector<Row> rows;
    for (;;) {
        SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA) break;
        check(rc, SQL_HANDLE_STMT, h, "cannot fetch: " + sql);
        Row row;
        row.reserve(static_cast<size_t>(columns));
        for (SQLSMALLINT c = 1; c <= columns; ++c)
            row.push_back(read_field(h, static_cast<SQLUSMALLINT>(c), sql));
        rows.push_back(std::move(row));
    }
    return rows;
}

Field OdbcSession::scalar(const std::string& sql) {
    auto rows = query(sql);
    // No row, a row with no columns and a NULL first field all give nullopt.
    if (rows.empty() || rows.front().empty()) return std::nullopt;
    return rows.front().front();
}

// The guard frees the handle if SQLPrepare throws; on success release hands it to the
// PreparedStatement.
PreparedStatement OdbcSession::prepare(const std::string& sql, std::vector<ParamType> types) {
    Statement statement(dbc_);
    check(SQLPrepare(statement.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                     SQL_NTS),
          SQL_HANDLE_STMT, statement.get(), "cannot prepare: " + sql);
    return PreparedStatement(statement.release(), std::move(types), sql);
}

void OdbcSession::begin() {
    // With autocommit off the next statement opens a transaction, which stays open until
    // SQLEndTran.
    check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, dbc_, "cannot start a transaction");
}

void OdbcSession::commit() {
    // Commit comes first; if it throws, autocommit stays off and the caller can still call
    // rollback.
    check(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT), SQL_HANDLE_DBC, dbc_, "cannot commit");
    check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
          SQL_HANDLE_DBC, dbc_, "cannot end the transaction");
}

void OdbcSession::rollback() {
    // Return codes are ignored so rollback can run in a catch block without throwing over the
    // error being handled.
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
}

std::string OdbcSession::dbms_name() {
    // Zero-filled, with room for 255 characters and the terminating zero.
    char name[256] = {};
    SQLSMALLINT length = 0;
    check(SQLGetInfo(dbc_, SQL_DBMS_NAME, name, sizeof name, &length), SQL_HANDLE_DBC, dbc_,
          "cannot read the DBMS name");
    return name;
}

std::string dsn_connection_text(const std::string& dsn, const std::string& user,
                                const std::string& password) {
    // An empty user or password leaves that key out, so ("docs", "", "") gives "DSN=docs;".
    std::string text = "DSN=" + dsn + ";";
    if (!user.empty()) text += "UID=" + user + ";";
    if (!password.empty()) text += "PWD=" + password + ";";
    return text;
}

}  // namespace samples::docbase
