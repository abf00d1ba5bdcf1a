#include "db_connection.h"

#include <cctype>
#include <new>

#include "db_exception.h"
#include "session_settings.h"

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string Limited(std::string text) {
    if (text.size() > 255) text.resize(255);
    return text;
}

}  // namespace

bool IsCatalogSwitchDbms(std::string_view dbmsName) {
    static constexpr std::string_view kNames[] = {"Sybase SQL Anywhere", "Adaptive Server Anywhere",
                                                  "SQL Server", "Microsoft SQL Server"};
    for (auto name : kNames) {
        if (EqualNoCase(dbmsName, name)) return true;
    }
    return false;
}

std::string UseCatalogStatement(std::string_view catalog, std::string_view identifierQuote) {
    std::string statement = "use ";
    if (catalog.empty()) return statement;
    const std::string quote =
        identifierQuote.empty() || identifierQuote == " " ? std::string("\"") : std::string(identifierQuote);
    statement += quote;
    for (std::size_t i = 0; i < catalog.size();) {
        if (catalog.compare(i, quote.size(), quote) == 0) {
            statement += quote + quote;
            i += quote.size();
        } else {
            statement.push_back(catalog[i++]);
        }
    }
    statement += quote;
    return statement;
}

std::string ReadOnlySessionStatement(std::string_view dbmsName) {
    if (EqualNoCase(dbmsName, "SQLite")) return "PRAGMA query_only = 1";
    if (EqualNoCase(dbmsName, "PostgreSQL")) return "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY";
    return "";
}

CDbConnection::CDbConnection(DbAccess access) : m_access(access) {
    m_database.SetLoginTimeout(kLoginTimeoutSeconds);
    m_database.SetReadOnly(access == DbAccess::ReadOnly);
}

void CDbConnection::EnforceReadOnly() {
    // The driver's access mode is a hint that the SQLite and PostgreSQL drivers ignore; the
    // database's own setting holds for every statement of the session.
    const std::string statement = ReadOnlySessionStatement(m_dbmsName);
    if (!statement.empty()) m_database.ExecuteSql(statement);
}

CDbConnection::~CDbConnection() {
    CancelLoader();
    CloseRecordset();
    m_ownRecordset.reset();
    m_database.Close();
}

bool CDbConnection::OpenConnection(std::string_view connectText, std::optional<std::string_view> catalog) {
    CancelLoader();
    SetLastError("");
    std::string failure;
    try {
        if (connectText.substr(0, 5) == "ODBC;") connectText.remove_prefix(5);
        m_ownRecordset.reset();
        m_database.SetLoginTimeout(kLoginTimeoutSeconds);
        m_database.Open(connectText);
        m_database.SetQueryTimeout(kQueryTimeoutSeconds);

        m_dbmsName = m_database.GetInfoText(SQL_DBMS_NAME);
        m_dataSourceName = m_database.GetInfoText(SQL_DATA_SOURCE_NAME);
        if (m_dataSourceName.empty()) m_dataSourceName = m_dbmsName;
        // String literals read the same on every server, whatever its own setting.
        if (const std::string literals = StandardLiteralsStatement(m_dbmsName); !literals.empty())
            m_database.ExecuteSql(literals);
        if (m_access == DbAccess::ReadOnly) EnforceReadOnly();
        m_jet = IsJetDriver();
        m_catalogSwitch = IsCatalogSwitchDbms(m_dbmsName);
        if (m_catalogSwitch && catalog) UseCatalog(*catalog);
        m_multipleResults = HasMultipleResultSets();
        m_cancelCapable = CanCancelStatement();
        m_rowCount = CanGetRowCount();

        m_ownRecordset = std::make_unique<CRecordsetEx>(&m_database);
        m_ownRecordset->SetRowsetSize(kNextBatchSize);
        m_ownRecordset->SetCancelGate(&m_cancelGate);
        return true;
    } catch (const CDbException& error) {
        failure = error.FailureText();
    } catch (const std::bad_alloc&) {
        failure = "Out-of-Memory.";
    } catch (const std::exception& error) {
        failure = Limited(error.what());
    } catch (...) {
        failure = "Errors occurred.";
    }
    m_database.Close();
    SetLastError(failure.empty() ? std::string("Errors occurred.") : failure);
    return false;
}

std::unique_ptr<CRecordsetEx> CDbConnection::NewRecordset() {
    auto recordset = std::make_unique<CRecordsetEx>(&m_database);
    recordset->SetRowsetSize(kNextBatchSize);
    return recordset;
}

void CDbConnection::CloseRecordset() {
    try {
        if (m_ownRecordset && m_ownRecordset->IsOpen()) m_ownRecordset->Close();
    } catch (...) {
    }
}

bool CDbConnection::IsJetDriver() {
    try {
        return EqualNoCase(m_database.GetInfoText(SQL_DRIVER_NAME), "ODBCJT32.DLL");
    } catch (const CDbException&) {
        return false;
    }
}

bool CDbConnection::UseCatalog(std::string_view catalog) {
    try {
        std::string quote = m_database.GetInfoText(SQL_IDENTIFIER_QUOTE_CHAR, 8);
        m_database.ExecuteSql(UseCatalogStatement(catalog, quote));
        return true;
    } catch (...) {
        return false;
    }
}

bool CDbConnection::HasMultipleResultSets() {
    try {
        return m_database.GetInfoText(SQL_MULT_RESULT_SETS, 8) == "Y";
    } catch (const CDbException&) {
        return false;
    }
}

bool CDbConnection::CanGetRowCount() { return m_database.SupportsFunction(SQL_API_SQLROWCOUNT); }

bool CDbConnection::CanCancelStatement() { return m_database.SupportsFunction(SQL_API_SQLCANCEL); }

std::string CDbConnection::LastError() const {
    std::lock_guard lock(m_errorLock);
    return m_lastError;
}

void CDbConnection::SetLastError(std::string text) {
    std::lock_guard lock(m_errorLock);
    m_lastError = std::move(text);
}
