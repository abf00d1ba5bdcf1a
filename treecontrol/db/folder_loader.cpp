// The folder loader of CDbConnection: one worker thread per fill that runs the host's folder
// statements on the connection's own recordset and hands the rows over in batches.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <new>

#include "db_connection.h"
#include "db_exception.h"
#include "decimal_text.h"
#include "statement_list.h"

struct CDbConnection::LoaderRun {
    unsigned number = 0;
    int limit = 0;  // 0 first, so the first batch carries no rows
    int first = 0;
    FolderBatch batch;  // being filled
    int unanswered = 0;
    bool ended = false;
    bool haveLastCode = false;
    std::string lastCode;
};

namespace {

// The loader yields to the window thread.
void LowerThisThreadsPriority() {
    const auto thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, current + 1);
}

}  // namespace

unsigned CDbConnection::StartFolderLoader(CFolderBatchTarget& target, std::shared_ptr<CBatchEvent> batchEvent,
                                          std::vector<std::string> statements) {
    CancelLoader();
    m_target = &target;
    m_batchEvent = batchEvent ? std::move(batchEvent) : std::make_shared<CBatchEvent>();
    // An answer left over from an older run must not answer this run's first batch.
    m_batchEvent->Reset();
    m_statements = std::move(statements);
    // Numbers are unique in the process, so a batch never passes for one of another connection.
    static std::atomic<unsigned> lastRun{0};
    unsigned run = ++lastRun;
    if (run == 0) run = ++lastRun;  // 0 names no run
    m_batchCount.store(0);
    {
        std::lock_guard lock(m_loaderStateLock);
        m_loaderActive = true;
    }
    m_loaderThread = std::thread([this, run] {
        LowerThisThreadsPriority();
        LoadFolders(run);
        {
            std::lock_guard lock(m_loaderStateLock);
            m_loaderActive = false;
        }
        m_loaderStateChanged.notify_all();
    });
    return run;
}

void CDbConnection::CancelLoader() {
    if (!m_loaderThread.joinable()) return;
    if (m_loaderThread.get_id() == std::this_thread::get_id()) {
        // From the loader's own target: the run stops at its next look at the flag.
        m_cancel.store(1);
        return;
    }
    m_cancel.store(1);
    // A statement may start between one cancel and the loader's next look at the flag; the
    // gate refuses new calls, and repeating the cancel catches one that got in just before.
    for (;;) {
        m_cancelGate.CancelRunning();
        m_batchEvent->Wake();
        std::unique_lock lock(m_loaderStateLock);
        if (m_loaderStateChanged.wait_for(lock, std::chrono::milliseconds(20), [this] { return !m_loaderActive; })) {
            break;
        }
    }
    m_loaderThread.join();
    { std::lock_guard runLock(m_runLock); }
    m_cancel.store(0);
}

void CDbConnection::LoadFolders(unsigned number) {
    std::lock_guard runLock(m_runLock);
    LoaderRun run;
    run.number = number;
    SetLastError("");
    CloseRecordset();
    FolderBatchKind end = FolderBatchKind::Failed;
    std::string error;
    try {
        if (!m_ownRecordset || !IsConnected()) {
            throw CDbException(CDbException::kNotConnected, "The database is not open.", "");
        }
        bool open = false;  // the statement opened last is not closed yet
        for (const auto& element : m_statements) {
            if (Cancelled()) break;
            const std::string_view sql = StatementText(element);
            if (sql.empty()) continue;
            if (open) CloseRecordset();
            open = false;
            if (!m_ownRecordset->OpenSql(sql)) continue;
            open = true;
            if (!Cancelled()) ReadStatementRows(run);
        }
        // The last statement is closed once the window has the final batch: a driver that
        // holds the whole result frees it there, which takes as long as reading a good part of
        // it, and the tree is complete without waiting for that.
        if (!Cancelled()) {
            PostFolderBatch(run, FolderBatchKind::Final);
            end = FolderBatchKind::Final;
        }
    } catch (const CDbException& failure) {
        error = failure.FailureText();
    } catch (const std::bad_alloc&) {
        error = "Out-of-Memory.";
    } catch (...) {
        error = "Errors occurred.";
    }
    CloseRecordset();
    if (run.ended) return;
    // A failure the cancel itself caused is a cancel.
    if (Cancelled()) {
        end = FolderBatchKind::Cancelled;
        error.clear();
    }
    EndRun(run, end, std::move(error));
}

void CDbConnection::ReadStatementRows(LoaderRun& run) {
    CRecordsetEx& recordset = *m_ownRecordset;
    if (recordset.ColumnCount() == 0 || recordset.IsEOF()) return;
    std::string cabinet, code, label, noChildren;
    while (!recordset.IsEOF() && !Cancelled()) {
        while (!recordset.IsEOF() && run.batch.Count() < run.limit && !Cancelled()) {
            recordset.GetFieldText(0, cabinet);
            recordset.GetFieldText(1, code);
            recordset.GetFieldText(2, label);
            recordset.GetFieldText(3, noChildren);
            // A row repeating the code of the object appended just before it is dropped, also
            // across statements.
            if (!run.haveLastCode || run.lastCode != code) {
                run.lastCode = code;
                run.haveLastCode = true;
                run.batch.AddRow(DecimalTextToInt(cabinet), code, label, noChildren == "1" ? 0 : 1);
            }
            recordset.MoveNext();
        }
        if (run.batch.Count() == run.limit && !Cancelled()) {
            if (!PostFolderBatch(run, FolderBatchKind::Rows)) return;
        }
    }
}

bool CDbConnection::PostFolderBatch(LoaderRun& run, FolderBatchKind kind) {
    // Some batches may wait for the window at once, so that the loader reads on while the
    // window thread wakes up; more would only fill memory ahead of what the tree shows.
    while (run.unanswered >= kMaxUnansweredBatches) {
        if (!WaitForAnswer(run)) return false;
    }
    FolderBatch batch = std::move(run.batch);
    run.batch = FolderBatch();
    batch.run = run.number;
    batch.first = run.first;
    batch.kind = kind;
    run.first += batch.Count();
    const int posted = ++m_batchCount;
    if (posted == 1) run.limit = kFirstBatchSize;
    if (posted == 2) run.limit = kNextBatchSize;
    run.batch.Reserve(run.limit);
    ++run.unanswered;
    m_target->PostFolderBatch(std::move(batch));
    if (kind == FolderBatchKind::Final) {
        run.ended = true;
        while (run.unanswered > 0) {
            if (!WaitForAnswer(run)) return false;
        }
    }
    return true;
}

bool CDbConnection::WaitForAnswer(LoaderRun& run) {
    if (!m_batchEvent->WaitUnlessCancelled(m_cancel)) return false;
    --run.unanswered;
    return true;
}

void CDbConnection::EndRun(LoaderRun& run, FolderBatchKind kind, std::string error) {
    if (kind == FolderBatchKind::Failed) SetLastError(error);
    FolderBatch notice;
    notice.run = run.number;
    notice.first = run.first;
    notice.kind = kind;
    notice.error = std::move(error);
    run.ended = true;
    try {
        m_target->PostFolderBatch(std::move(notice));
    } catch (...) {
        // Nothing is left to tell; the window learns of the run's end from its own cancel.
    }
}
