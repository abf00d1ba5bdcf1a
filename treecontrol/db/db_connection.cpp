#include "db_connection.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <new>

#include "ado/server_keepalive.h"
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

// The loader yields to the window thread.
void LowerThisThreadsPriority() {
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, current + 1);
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
    m_kit.reset();
    m_database.Close();
}

bool CDbConnection::IsConnected() const {
    // A loader given up still holds the link, which answers nothing now.
    if (m_run && m_run->GivenUp()) return false;
    return m_database.IsOpen() && !m_database.IsConnectionDead();
}

bool CDbConnection::OpenConnection(std::string_view connectText, std::optional<std::string_view> catalog) {
    CancelLoader();
    SetLastError("");
    std::string failure;
    try {
        if (connectText.substr(0, 5) == "ODBC;") connectText.remove_prefix(5);
        m_kit.reset();
        m_run.reset();
        const DbWaits waits = ProcessDbWaits();
        m_database.SetLoginTimeout(static_cast<unsigned>(waits.login.count()));
        // Given to every statement, so it is set before the connection opens.
        m_database.SetQueryTimeout(static_cast<unsigned>(waits.query.count()));
        // The server's connections find a server gone across the network by themselves.
        ado::KeepaliveSettings keepalive;
        keepalive.user_timeout_ms = static_cast<unsigned>(
            std::chrono::duration_cast<std::chrono::milliseconds>(waits.query + waits.grace).count());
        m_database.Open(ado::WithServerKeepalives(connectText, keepalive));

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

        std::shared_ptr<COdbcLink> link = m_database.Link();
        // A probe the server did not answer gave the link up.
        if (!link) throw CDbException(CDbException::kNotConnected, "The connection was lost while it opened.", "");
        m_kit = std::make_shared<CFolderLoaderRun::Kit>(std::move(link), kNextBatchSize);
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
        if (m_kit && m_kit->recordset.IsOpen()) m_kit->recordset.Close();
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
    if (m_run) {
        std::string error = m_run->Error();
        if (!error.empty()) return error;
    }
    std::lock_guard lock(m_errorLock);
    return m_lastError;
}

void CDbConnection::SetLastError(std::string text) {
    std::lock_guard lock(m_errorLock);
    m_lastError = std::move(text);
}

// --- the folder loader ---------------------------------------------------------------------

unsigned CDbConnection::StartFolderLoader(CFolderBatchTarget& target, std::shared_ptr<CBatchEvent> batchEvent,
                                          std::vector<std::string> statements) {
    CancelLoader();
    if (!batchEvent) batchEvent = std::make_shared<CBatchEvent>();
    // An answer left over from an older run must not answer this run's first batch.
    batchEvent->Reset();
    // Numbers are unique in the process, so a batch never passes for one of another connection.
    static std::atomic<unsigned> lastRun{0};
    unsigned number = ++lastRun;
    if (number == 0) number = ++lastRun;  // 0 names no run
    SetLastError("");
    const std::chrono::milliseconds callLimit =
        std::chrono::seconds(m_database.QueryTimeout()) + ProcessDbWaits().grace;
    m_run = std::make_shared<CFolderLoaderRun>(number, m_kit, target, std::move(batchEvent), std::move(statements),
                                               kMaxUnansweredBatches, callLimit);
    const std::shared_ptr<CFolderLoaderRun> run = m_run;
    m_loaderThread = std::thread([run] {
        LowerThisThreadsPriority();
        run->Load();
    });
    m_guardThread = std::thread([run] { run->Guard(); });
    return number;
}

void CDbConnection::CancelLoader() {
    if (!m_loaderThread.joinable()) return;
    if (m_loaderThread.get_id() == std::this_thread::get_id()) {
        // From the loader's own target: the run stops at its next look at the flag.
        if (m_kit) m_kit->cancel.store(1);
        return;
    }
    if (!m_run->GivenUp()) {
        m_run->RequestCancel();
        // The guard's cancel ends a statement in moments; a loader that has not left by the end
        // of the grace waits for a server that does not answer.
        if (m_run->WaitUntilLeft(ProcessDbWaits().grace)) {
            EndLoaderThreads(true);
            return;
        }
        m_run->GiveUp(FolderBatchKind::Cancelled, "");
    }
    EndLoaderThreads(m_run->WaitUntilLeft(std::chrono::milliseconds(0)));
}

void CDbConnection::EndLoaderThreads(bool left) {
    if (left) {
        m_loaderThread.join();
        m_guardThread.join();
        if (m_kit) m_kit->cancel.store(0);
        if (!m_run->GivenUp()) return;
    } else {
        // The loader still waits in a driver call; it ends by itself when the call returns, and
        // the link goes with it.
        m_loaderThread.detach();
        m_guardThread.detach();
    }
    // A run given up leaves its link to nobody else.
    if (m_kit && m_kit->link) m_kit->link->GiveUp();
    m_kit.reset();
    m_database.Forget();
}

bool CDbConnection::WaitForLoaderCall(std::chrono::milliseconds underWay, std::chrono::milliseconds limit) const {
    if (!m_loaderThread.joinable() || !m_kit) return false;
    CDriverCallWatch watch(m_kit->clock);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (watch.Look() >= underWay) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
