// One ODBC connection of a control, with its fixed time-outs, driver probes, the catalog switch
// of Microsoft and Sybase servers and the last error text; in the tree control it also runs the
// folder loader, a worker thread that executes the host's folder statements and hands the rows
// to the window thread in batches (folder_batch.h).
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "batch_event.h"
#include "folder_batch.h"
#include "folder_loader.h"
#include "odbc_database.h"
#include "recordset_ex.h"

// Whether statements on a connection may change the database.
enum class DbAccess { ReadWrite, ReadOnly };

class CDbConnection {
public:
    // The fixed time-outs (a process may shorten them: SetProcessDbWaits).
    static constexpr unsigned kLoginTimeoutSeconds = 15;
    static constexpr unsigned kQueryTimeoutSeconds = 30;
    static constexpr int kFirstBatchSize = CFolderLoaderRun::kFirstBatchSize;
    static constexpr int kNextBatchSize = CFolderLoaderRun::kNextBatchSize;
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
    // False also when the driver has found the server gone, or the connection was given up
    // because the server stopped answering, so that the next request opens the connection
    // afresh instead of failing on the dead one.
    bool IsConnected() const;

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

    // Stops a running loader: cancels the statement it is executing (from a thread of the
    // loader's, since a cancel may wait for the server), wakes it from a wait for the batch
    // event, and returns once it has left. A loader that has not left within the grace of the
    // connection's time-outs is given up: it gets no further say, its run ends with a Cancelled
    // notice, and the connection opens a new link at its next OpenConnection; the loader ends
    // by itself when its driver call returns. Returns at once when no loader runs. Call it
    // from the window thread, never from the loader's target.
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
    int BatchCount() const { return m_run ? m_run->BatchCount() : 0; }
    // Waits until one driver call of the running loader has been seen under way for the given
    // time, up to the limit; false when it was not. Tests wait for a statement in the driver
    // with it.
    bool WaitForLoaderCall(std::chrono::milliseconds underWay, std::chrono::milliseconds limit) const;

private:
    void SetLastError(std::string text);
    // Makes the open database refuse writes, by the DBMS's own means where it has one.
    void EnforceReadOnly();
    // The loader left, or given up: its threads joined or let go.
    void EndLoaderThreads(bool left);

    DbAccess m_access;
    OdbcDatabase m_database;
    // The own recordset with what the loader needs beside it; made by OpenConnection.
    std::shared_ptr<CFolderLoaderRun::Kit> m_kit;
    std::shared_ptr<CFolderLoaderRun> m_run;  // the current or last run
    std::thread m_loaderThread;
    std::thread m_guardThread;
    std::string m_dbmsName;
    std::string m_dataSourceName;
    mutable std::mutex m_errorLock;
    std::string m_lastError;
    bool m_jet = false;
    bool m_catalogSwitch = false;
    bool m_multipleResults = false;
    bool m_rowCount = false;
    bool m_cancelCapable = false;
};

// Whether a DBMS switches catalogs with "use": Sybase SQL Anywhere, Adaptive Server Anywhere,
// SQL Server and Microsoft SQL Server, in any case.
bool IsCatalogSwitchDbms(std::string_view dbmsName);

// "use " and the catalog as an identifier in the driver's quote character (doubled inside);
// "use " alone for an empty catalog.
std::string UseCatalogStatement(std::string_view catalog, std::string_view identifierQuote);

// The statement that makes a session of this DBMS refuse writes; "" when none is known.
std::string ReadOnlySessionStatement(std::string_view dbmsName);
