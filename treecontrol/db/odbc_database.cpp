/*
 * Keeps one shared COdbcLink while open and makes each driver call through its Run, with the
 * handle taken before the call. The time-outs come from ProcessDbWaits when the object is made and
 * can be changed before Open, which hands them to the new link. Query methods check IsOpen first:
 * GetInfoText and ExecuteSql then throw kNotConnected, while the yes/no probes answer false.
 */
#include "odbc_database.h"

#include <cstdint>
#include <vector>

#include "db_exception.h"

OdbcDatabase::OdbcDatabase() {
    const DbWaits waits = ProcessDbWaits();
    // The count is stored as the seconds the setters take.
    m_loginTimeout = static_cast<unsigned>(waits.login.count());
    m_queryTimeout = static_cast<unsigned>(waits.query.count());
}

OdbcDatabase::~OdbcDatabase() { Close(); }

void OdbcDatabase::Open(std::string_view connectText) {
    // Any earlier link is closed first, so a failed Open leaves the object closed.
    Close();
    if (connectText.size() > 32767) {
        throw CDbException(SQL_ERROR, "The connection text is too long.", "");
    }
    auto link = std::make_shared<COdbcLink>(m_loginTimeout, m_queryTimeout, ProcessDbWaits().grace);
    // m_link is set only after Connect returns; if Connect throws, the new link is dropped.
    link->Connect(std::string(connectText), m_readOnly);
    m_link = std::move(link);
}

void OdbcDatabase::Close() {
    if (!m_link) return;
    m_link->Close();
    m_link.reset();
}

void OdbcDatabase::Forget() {
    // The link is given up rather than closed, and only this object's reference is dropped;
    // another holder of the shared pointer keeps it alive.
    if (m_link) m_link->GiveUp();
    m_link.reset();
}

bool OdbcDatabase::IsConnectionDead() const {
    if (!IsOpen()) return false;
    const SQLHDBC dbc = m_link->Dbc();
    // Run returns the lambda's result, and a failing attribute call counts as not dead.
    return m_link->Run([dbc] {
        SQLUINTEGER dead = SQL_CD_FALSE;
        const SQLRETURN rc = SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, sizeof dead, nullptr);
        return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
    });
}

std::string OdbcDatabase::GetInfoText(SQLUSMALLINT infoType, std::size_t bufferSize) const {
    if (!IsOpen()) throw CDbException(CDbException::kNotConnected, "The database is not open.", "");
    const SQLHDBC dbc = m_link->Dbc();
    return m_link->Run([dbc, infoType, bufferSize] {
        std::string value(bufferSize, '\0');
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetInfo(dbc, infoType, value.data(), static_cast<SQLSMALLINT>(value.size()), &length);
        if (!SQL_SUCCEEDED(rc)) throw CDbException::FromHandle(SQL_HANDLE_DBC, dbc, rc);
        // The reported length may exceed the buffer when truncated, or be negative. It is clamped
        // to 0..bufferSize-1, so bufferSize 200 and length 350 keep 199 bytes.
        value.resize(std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)),
                                           bufferSize - 1));
        // Copying through c_str cuts the text at its first NUL.
        return std::string(value.c_str());
    });
}

bool OdbcDatabase::SupportsFunction(SQLUSMALLINT function) const {
    if (!IsOpen()) return false;
    const SQLHDBC dbc = m_link->Dbc();
    return m_link->Run([dbc, function] {
        SQLUSMALLINT supported = SQL_FALSE;
        const SQLRETURN rc = SQLGetFunctions(dbc, function, &supported);
        return SQL_SUCCEEDED(rc) && supported == SQL_TRUE;
    });
}

void OdbcDatabase::ExecuteSql(std::string_view sql) const {
    if (!IsOpen()) throw CDbException(CDbException::kNotConnected, "The database is not open.", "");
    const SQLHDBC dbc = m_link->Dbc();
    const unsigned timeout = m_link->QueryTimeoutSeconds();
    // The text is copied into the lambda so that it outlives the caller's view. It is mutable
    // because SQLExecDirect takes a non-const pointer.
    m_link->Run([dbc, timeout, text = std::string(sql)]() mutable {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement);
        if (!SQL_SUCCEEDED(rc)) throw CDbException::FromHandle(SQL_HANDLE_DBC, dbc, SQL_ERROR);
        // A driver without query time-outs answers with an error that changes nothing.
        SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(timeout)), 0);
        rc = SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
        // SQL_NO_DATA, a statement that touched no rows, counts as success.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            // Diagnostics are read before the handle is freed, since they belong to that handle.
            auto error = CDbException::FromHandle(SQL_HANDLE_STMT, statement, rc);
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
            throw error;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    });
}
