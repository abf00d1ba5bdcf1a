// One ODBC connection of a control, with its fixed time-outs, driver probes, the catalog switch
// of Microsoft and Sybase servers and the last error text; in the tree control it also runs the
// folder loader, a worker thread that executes the host's folder statements and hands the rows
// to the window thread in batches (folder_batch.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "batch_event.h"
#include "folder_batch.h"
#include "odbc_database.h"
#include "recordset_ex.h"
#include "statement_cancel_gate.h"

// Whether statements on a connection may change the database.
enum class DbAccess { ReadWrite, ReadOnly };

class CDbConnection {
public:
    static constexpr unsigned kLoginTimeoutSeconds = 15;
    static constexpr unsigned kQueryTimeoutSeconds = 30;
    static constexpr int kFirstBatchSize = 100;
    static constexpr int kNextBatchSize = 10;
    // Batches that may wait for their answer at once before the loader stops reading (some
    // 2,600 rows, about 130 kB). Waiting for each answer before reading on would time the window
    // thread's wake-ups, and with fewer the loader stops whenever the window paints: 64 batches
    // made the fill of 10,000 folders take half as long again.
    static constexpr int kMaxUnansweredBatches = 256;

    // A read-only connection asks the driver for read-only access and, on SQLite and
    // PostgreSQL, makes the database itself refuse every write on it (query-only mode,
    // read-only transactions); when that cannot be set the connection does not open.
    explicit CDbConnection(DbAccess access = DbAccess::ReadWrite);
    // Stops a running loader first.
    virtual ~CDbConnection();
    CDbConnection(const CDbConnection&) = delete;
    CDbConnection& operator=(const CDbConnection&) = delete;

    // Opens the database by connection text (an "ODBC;" in front is dropped) and reads the
    // driver's names and probes; switches to the catalog on the servers that use "use". Never
    // throws: false with the failure in LastError().
    bool OpenConnection(std::string_view connectText, std::optional<std::string_view> catalog);
    // False also when the driver has found the server gone, so that the next request opens the
    // connection afresh instead of failing on the dead one.
    bool IsConnected() const { return m_database.IsOpen() && !m_database.IsConnectionDead(); }

    OdbcDatabase& Database() { return m_database; }

    // A recordset on this connection, rowset size 10; the caller owns it.
    std::unique_ptr<CRecordsetEx> NewRecordset();
    // Closes the loader's own recordset; never throws.
    void CloseRecordset();

    bool IsJetDriver();
    // Runs "use" with the catalog as a quoted identifier; false when it fails.
    bool UseCatalog(std::string_view catalog);
    bool HasMultipleResultSets();
    bool CanGetRowCount();
    bool CanCancelStatement();

    // Starts a loader run over a copy of the statement list (elements "<cabinet>###<sql>") after
    // stopping any run still going. Returns the run's number (unique in the process, never 0),
    // which its batches carry. The
    // target must outlive the run (CancelLoader, or this object's destruction, ends it).
    unsigned StartFolderLoader(CFolderBatchTarget& target, std::shared_ptr<CBatchEvent> batchEvent,
                               std::vector<std::string> statements);

    // Stops a running loader: cancels the statement it is executing, wakes it from a wait for
    // the batch event, and returns once it has left. Returns at once when no loader runs.
    // Call it from the window thread, never from the loader's target.
    void CancelLoader();

    // Texts of the last OpenConnection or loader run; never hold a password.
    std::string LastError() const;
    std::string DbmsName() const { return m_dbmsName; }
    std::string DataSourceName() const { return m_dataSourceName; }

    bool JetFlag() const { return m_jet; }
    bool CatalogSwitchFlag() const { return m_catalogSwitch; }
    bool MultipleResultsFlag() const { return m_multipleResults; }
    bool RowCountFlag() const { return m_rowCount; }
    bool CancelCapableFlag() const { return m_cancelCapable; }

    // Batches the current (or last) run has posted.
    int BatchCount() const { return m_batchCount.load(); }

private:
    struct LoaderRun;

    void LoadFolders(unsigned run);
    void ReadStatementRows(LoaderRun& run);
    // Waits for the answer to the batch posted before, then posts the next; false when
    // cancelled meanwhile.
    bool PostFolderBatch(LoaderRun& run, FolderBatchKind kind);
    bool WaitForAnswer(LoaderRun& run);
    void EndRun(LoaderRun& run, FolderBatchKind kind, std::string error);
    bool Cancelled() const { return m_cancel.load() != 0; }
    void SetLastError(std::string text);
    // Makes the open database refuse writes, by the DBMS's own means where it has one.
    void EnforceReadOnly();

    DbAccess m_access;
    std::vector<std::string> m_statements;
    CFolderBatchTarget* m_target = nullptr;
    std::shared_ptr<CBatchEvent> m_batchEvent;
    std::atomic<int> m_cancel{0};
    std::mutex m_runLock;  // held by the loader for a whole run
    OdbcDatabase m_database;
    std::unique_ptr<CRecordsetEx> m_ownRecordset;
    CStatementCancelGate m_cancelGate{&m_cancel};
    std::string m_dbmsName;
    std::string m_dataSourceName;
    mutable std::mutex m_errorLock;
    std::string m_lastError;
    bool m_jet = false;
    bool m_catalogSwitch = false;
    bool m_multipleResults = false;
    bool m_rowCount = false;
    bool m_cancelCapable = false;
    std::atomic<int> m_batchCount{0};
    std::mutex m_loaderStateLock;
    std::condition_variable m_loaderStateChanged;
    bool m_loaderActive = false;
    std::thread m_loaderThread;
};

// Whether a DBMS switches catalogs with "use": Sybase SQL Anywhere, Adaptive Server Anywhere,
// SQL Server and Microsoft SQL Server, in any case.
bool IsCatalogSwitchDbms(std::string_view dbmsName);

// "use " and the catalog as an identifier in the driver's quote character (doubled inside);
// "use " alone for an empty catalog.
std::string UseCatalogStatement(std::string_view catalog, std::string_view identifierQuote);

// The statement that makes a session of this DBMS refuse writes; "" when none is known.
std::string ReadOnlySessionStatement(std::string_view dbmsName);
