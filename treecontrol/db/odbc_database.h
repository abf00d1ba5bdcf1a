// One ODBC connection on unixODBC: its environment and connection handles, the login time-out
// set before connecting, the query time-out given to every statement, and the information
// calls the connection's probes use. Failures throw CDbException.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>

class OdbcDatabase {
public:
    OdbcDatabase() = default;
    ~OdbcDatabase();
    OdbcDatabase(const OdbcDatabase&) = delete;
    OdbcDatabase& operator=(const OdbcDatabase&) = delete;

    void SetLoginTimeout(unsigned seconds) { m_loginTimeout = seconds; }
    void SetQueryTimeout(unsigned seconds) { m_queryTimeout = seconds; }
    unsigned LoginTimeout() const { return m_loginTimeout; }
    unsigned QueryTimeout() const { return m_queryTimeout; }
    // Asks the driver for a read-only connection (SQL_ATTR_ACCESS_MODE) when it opens. Drivers
    // may take this as a hint only; the caller enforces it by the DBMS's own means.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Connects by connection text; the driver manager never prompts.
    void Open(std::string_view connectText);
    void Close();
    bool IsOpen() const { return m_connected; }
    // Whether the driver knows the connection to the server is gone (SQL_ATTR_CONNECTION_DEAD:
    // the server died or the link broke; the driver learns of it at the first call that fails).
    // False when the driver cannot tell.
    bool IsConnectionDead() const;
    SQLHDBC Handle() const { return m_dbc; }

    // A text item of SQLGetInfo, at most bufferSize - 1 bytes.
    std::string GetInfoText(SQLUSMALLINT infoType, std::size_t bufferSize = 200) const;
    bool SupportsFunction(SQLUSMALLINT function) const;
    // SQL_GETDATA_EXTENSIONS of the driver, read when the connection opened (0 when unknown).
    SQLUINTEGER GetDataExtensions() const { return m_getDataExtensions; }

    // A new statement handle with the query time-out applied; SQL_NULL_HSTMT when none can be
    // allocated.
    SQLHSTMT AllocateStatement() const;

    // Runs a statement that returns nothing the caller wants.
    void ExecuteSql(std::string_view sql) const;

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
    unsigned m_loginTimeout = 15;
    unsigned m_queryTimeout = 30;
    bool m_readOnly = false;
    SQLUINTEGER m_getDataExtensions = 0;
};
