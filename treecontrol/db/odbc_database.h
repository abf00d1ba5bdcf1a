// One ODBC connection on unixODBC: the login time-out set before connecting, the query time-out
// given to every statement, and the information calls the connection's probes use. The
// connection itself is a link (odbc_link.h): every call is bounded by the time-outs, and a
// server that stops answering costs the link, never the caller's thread. Failures throw
// CDbException.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>
#include <string_view>

#include "odbc_link.h"

class OdbcDatabase {
public:
    OdbcDatabase();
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

    // Connects by connection text on a new link; the driver manager never prompts.
    void Open(std::string_view connectText);
    void Close();
    // Lets go of the link without closing it, for a thread that still uses it (a loader left
    // behind): the link closes when that thread lets go of it too.
    void Forget();
    // Open, and its link not given up.
    bool IsOpen() const { return m_link && m_link->Usable(); }
    // Whether the driver knows the connection to the server is gone (SQL_ATTR_CONNECTION_DEAD:
    // the server died or the link broke; the driver learns of it at the first call that fails).
    // False when the driver cannot tell.
    bool IsConnectionDead() const;
    // The link statements are made on; null when not open.
    std::shared_ptr<COdbcLink> Link() const { return IsOpen() ? m_link : nullptr; }

    // A text item of SQLGetInfo, at most bufferSize - 1 bytes.
    std::string GetInfoText(SQLUSMALLINT infoType, std::size_t bufferSize = 200) const;
    bool SupportsFunction(SQLUSMALLINT function) const;
    // SQL_GETDATA_EXTENSIONS of the driver, read when the connection opened (0 when unknown).
    SQLUINTEGER GetDataExtensions() const { return IsOpen() ? m_link->GetDataExtensions() : 0; }

    // Runs a statement that returns nothing the caller wants.
    void ExecuteSql(std::string_view sql) const;

private:
    std::shared_ptr<COdbcLink> m_link;
    unsigned m_loginTimeout;
    unsigned m_queryTimeout;
    bool m_readOnly = false;
};
