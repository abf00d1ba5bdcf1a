#include "odbc_database.h"

#include <cstdint>
#include <vector>

#include "db_exception.h"

OdbcDatabase::~OdbcDatabase() { Close(); }

void OdbcDatabase::Open(std::string_view connectText) {
    Close();
    if (connectText.size() > 32767) {
        throw CDbException(SQL_ERROR, "The connection text is too long.", "");
    }
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
    if (!SQL_SUCCEEDED(rc)) {
        m_env = SQL_NULL_HENV;
        throw CDbException(rc, "Cannot allocate an ODBC environment.", "");
    }
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    rc = SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    if (!SQL_SUCCEEDED(rc)) {
        auto error = CDbException::FromHandle(SQL_HANDLE_ENV, m_env, rc);
        m_dbc = SQL_NULL_HDBC;
        Close();
        throw error;
    }
    // The login time-out only counts when it is set before the connection opens.
    SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(m_loginTimeout)), 0);
    if (m_readOnly) {
        SQLSetConnectAttr(m_dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    }
    std::vector<SQLCHAR> text(connectText.begin(), connectText.end());
    text.push_back('\0');
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    rc = SQLDriverConnect(m_dbc, nullptr, text.data(), static_cast<SQLSMALLINT>(connectText.size()),
                          out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    // The completed connection text may hold the password: it is dropped at once.
    std::fill(std::begin(out), std::end(out), SQLCHAR{0});
    std::fill(text.begin(), text.end(), SQLCHAR{0});
    if (!SQL_SUCCEEDED(rc)) {
        auto error = CDbException::FromHandle(SQL_HANDLE_DBC, m_dbc, rc);
        Close();
        throw error;
    }
    m_connected = true;
    // Recordsets ask this for every statement; it cannot change while the connection lasts.
    SQLUINTEGER extensions = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr))) {
        m_getDataExtensions = extensions;
    }
}

void OdbcDatabase::Close() {
    if (m_dbc != SQL_NULL_HDBC) {
        if (m_connected) SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = SQL_NULL_HDBC;
    }
    m_connected = false;
    m_getDataExtensions = 0;
    if (m_env != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = SQL_NULL_HENV;
    }
}

bool OdbcDatabase::IsConnectionDead() const {
    if (!m_connected) return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN rc = SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, sizeof dead, nullptr);
    return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
}

std::string OdbcDatabase::GetInfoText(SQLUSMALLINT infoType, std::size_t bufferSize) const {
    if (!m_connected) throw CDbException(CDbException::kNotConnected, "The database is not open.", "");
    std::string value(bufferSize, '\0');
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(m_dbc, infoType, value.data(),
                                    static_cast<SQLSMALLINT>(value.size()), &length);
    if (!SQL_SUCCEEDED(rc)) throw CDbException::FromHandle(SQL_HANDLE_DBC, m_dbc, rc);
    value.resize(std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)),
                                       bufferSize - 1));
    return value.c_str();
}

bool OdbcDatabase::SupportsFunction(SQLUSMALLINT function) const {
    if (!m_connected) return false;
    SQLUSMALLINT supported = SQL_FALSE;
    const SQLRETURN rc = SQLGetFunctions(m_dbc, function, &supported);
    return SQL_SUCCEEDED(rc) && supported == SQL_TRUE;
}

SQLHSTMT OdbcDatabase::AllocateStatement() const {
    if (!m_connected) return SQL_NULL_HSTMT;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement))) return SQL_NULL_HSTMT;
    // A driver without query time-outs answers with an error that changes nothing.
    SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(m_queryTimeout)), 0);
    return statement;
}

void OdbcDatabase::ExecuteSql(std::string_view sql) const {
    SQLHSTMT statement = AllocateStatement();
    if (statement == SQL_NULL_HSTMT) {
        if (!m_connected) throw CDbException(CDbException::kNotConnected, "The database is not open.", "");
        throw CDbException::FromHandle(SQL_HANDLE_DBC, m_dbc, SQL_ERROR);
    }
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back('\0');
    const SQLRETURN rc = SQLExecDirect(statement, text.data(), static_cast<SQLINTEGER>(sql.size()));
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        auto error = CDbException::FromHandle(SQL_HANDLE_STMT, statement, rc);
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        throw error;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
}
