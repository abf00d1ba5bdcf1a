#include "ado/connection.h"

#include <sqlext.h>

#include "ado/connection_string.h"
#include "ado/error.h"
#include "diagnostics.h"

namespace ado {
namespace {

bool Holds(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

// A connection text value, in ODBC braces ('}' doubled) when it holds what would end or split
// it. Some drivers read no braces, so a value that holds ';' is refused rather than trusted to
// them.
std::string Braced(std::string_view keyword, std::string_view value) {
    if (Holds(value, ";")) {
        throw Error(ErrorNumber::BadConnectionString,
                    "The " + std::string(keyword) + " value holds a ';', which a file data source connection cannot carry.");
    }
    const bool outerBlank = !value.empty() && (value.front() == ' ' || value.back() == ' ');
    if (!Holds(value, "{}=") && !outerBlank) return std::string(value);
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    return out + "}";
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

void Connection::open(std::string_view text, std::string_view user, std::string_view password, long) {
    if (connected_) throw Error(ErrorNumber::AlreadyOpen, "Operation is not allowed when the object is open.");
    ConnectionProperties p = ParseConnectionString(text.empty() ? std::string_view(connection_string_) : text);
    if (!user.empty()) p.user_id = user;
    if (!password.empty()) p.password = password;
    if (p.data_source.empty() && p.file_dsn.empty()) {
        throw Error(ErrorNumber::BadConnectionString, "The connection string names no data source.");
    }

    if (env_ == SQL_NULL_HENV) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
            env_ = SQL_NULL_HENV;
            throw Error(ErrorNumber::ProviderError, "The ODBC driver manager cannot be used.");
        }
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    if (dbc_ == SQL_NULL_HDBC && !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        dbc_ = SQL_NULL_HDBC;
        detail::ThrowProviderError(SQL_HANDLE_ENV, env_, "No connection handle can be had.");
    }
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kLoginTimeoutSeconds)), 0);

    SQLRETURN rc;
    if (!p.file_dsn.empty()) {
        std::string connect = "FILEDSN=" + Braced("FILEDSN", p.file_dsn) + ";";
        if (!p.user_id.empty()) connect += "UID=" + Braced("User ID", p.user_id) + ";";
        if (!p.password.empty()) connect += "PWD=" + Braced("Password", p.password) + ";";
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()),
                              static_cast<SQLSMALLINT>(connect.size()), out, sizeof out, &outLength,
                              SQL_DRIVER_NOPROMPT);
    } else {
        rc = SQLConnect(dbc_, reinterpret_cast<SQLCHAR*>(p.data_source.data()),
                        static_cast<SQLSMALLINT>(p.data_source.size()),
                        reinterpret_cast<SQLCHAR*>(p.user_id.data()), static_cast<SQLSMALLINT>(p.user_id.size()),
                        reinterpret_cast<SQLCHAR*>(p.password.data()), static_cast<SQLSMALLINT>(p.password.size()));
    }
    if (!SQL_SUCCEEDED(rc)) {
        std::string why = detail::DiagnosticText(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
        throw Error(ErrorNumber::ProviderError, why.empty() ? "The data source cannot be reached." : why);
    }
    connected_ = true;
}

void Connection::close() {
    if (connected_) SQLDisconnect(dbc_);
    connected_ = false;
    if (dbc_ != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = SQL_NULL_HDBC;
    if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    env_ = SQL_NULL_HENV;
}

}  // namespace ado
