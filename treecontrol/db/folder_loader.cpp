#include "folder_loader.h"

#include <new>
#include <optional>

#include "db_exception.h"
#include "decimal_text.h"
#include "odbc_link.h"
#include "statement_list.h"

CFolderLoaderRun::Kit::Kit(std::shared_ptr<COdbcLink> openLink, int rowsetSize)
    : link(std::move(openLink)), recordset(link) {
    recordset.SetRowsetSize(rowsetSize);
    recordset.SetCancelGate(&gate);
    recordset.SetDirectCalls(&clock);
}

CFolderLoaderRun::CFolderLoaderRun(unsigned number, std::shared_ptr<Kit> kit, CFolderBatchTarget& target,
                                   std::shared_ptr<CBatchEvent> batchEvent, std::vector<std::string> statements,
                                   int maxUnansweredBatches, std::chrono::milliseconds callLimit)
    : m_number(number),
      m_kit(std::move(kit)),
      m_batchEvent(std::move(batchEvent)),
      m_statements(std::move(statements)),
      m_maxUnanswered(maxUnansweredBatches),
      m_callLimit(callLimit),
      m_target(&target) {}

void CFolderLoaderRun::Load() {
    FolderBatchKind end = FolderBatchKind::Failed;
    std::string error;
    try {
        if (!m_kit || !m_kit->link->Usable()) {
            throw CDbException(CDbException::kNotConnected, "The database is not open.", "");
        }
        CRecordsetEx& recordset = m_kit->recordset;
        recordset.Close();
        bool open = false;  // the statement opened last is not closed yet
        for (const auto& element : m_statements) {
            if (Cancelled()) break;
            const std::string_view sql = StatementText(element);
            if (sql.empty()) continue;
            if (open) recordset.Close();
            open = false;
            // A statement that cannot even be started is the run's failure like any other: the
            // rows it would have given must not pass for a complete tree.
            if (!recordset.OpenSql(sql)) {
                if (Cancelled()) break;
                throw CDbException(CDbException::kNotConnected,
                                   "A folder statement could not be run: the connection gave no statement handle.",
                                   "");
            }
            open = true;
            if (!Cancelled()) ReadStatementRows();
        }
        // The last statement is closed once the window has the final batch: a driver that
        // holds the whole result frees it there, which takes as long as reading a good part of
        // it, and the tree is complete without waiting for that.
        if (!Cancelled()) {
            PostFolderBatch(FolderBatchKind::Final);
            end = FolderBatchKind::Final;
        }
    } catch (const CDbException& failure) {
        error = failure.FailureText();
    } catch (const std::bad_alloc&) {
        error = "Out-of-Memory.";
    } catch (...) {
        error = "Errors occurred.";
    }
    if (m_kit) {
        try {
            m_kit->recordset.Close();
        } catch (...) {
        }
    }
    if (end != FolderBatchKind::Final) {
        // A failure the cancel itself caused is a cancel.
        if (Cancelled()) {
            end = FolderBatchKind::Cancelled;
            error.clear();
        }
        EndRun(end, std::move(error));
    }
    Left();
}

void CFolderLoaderRun::ReadStatementRows() {
    CRecordsetEx& recordset = m_kit->recordset;
    if (recordset.ColumnCount() == 0 || recordset.IsEOF()) return;
    std::string cabinet, code, label, noChildren;
    while (!recordset.IsEOF() && !Cancelled()) {
        while (!recordset.IsEOF() && m_batch.Count() < m_limit && !Cancelled()) {
            recordset.GetFieldText(0, cabinet);
            recordset.GetFieldText(1, code);
            recordset.GetFieldText(2, label);
            recordset.GetFieldText(3, noChildren);
            // A row repeating the code of the object appended just before it is dropped, also
            // across statements.
            if (!m_haveLastCode || m_lastCode != code) {
                m_lastCode = code;
                m_haveLastCode = true;
                m_batch.AddRow(DecimalTextToInt(cabinet), code, label, noChildren == "1" ? 0 : 1);
            }
            recordset.MoveNext();
        }
        if (m_batch.Count() == m_limit && !Cancelled()) {
            if (!PostFolderBatch(FolderBatchKind::Rows)) return;
        }
    }
}

bool CFolderLoaderRun::PostFolderBatch(FolderBatchKind kind) {
    // Some batches may wait for the window at once, so that the loader reads on while the
    // window thread wakes up; more would only fill memory ahead of what the tree shows.
    while (m_unanswered >= m_maxUnanswered) {
        if (!WaitForAnswer()) return false;
    }
    FolderBatch batch = std::move(m_batch);
    m_batch = FolderBatch();
    batch.run = m_number;
    batch.first = m_first;
    batch.kind = kind;
    m_first += batch.Count();
    const int posted = ++m_batchCount;
    if (posted == 1) m_limit = kFirstBatchSize;
    if (posted == 2) m_limit = kNextBatchSize;
    m_batch.Reserve(m_limit);
    ++m_unanswered;
    if (!Post(std::move(batch))) return false;
    if (kind == FolderBatchKind::Final) {
        while (m_unanswered > 0) {
            if (!WaitForAnswer()) return false;
        }
    }
    return true;
}

bool CFolderLoaderRun::WaitForAnswer() {
    if (!m_batchEvent->WaitUnlessCancelled(m_kit->cancel)) return false;
    --m_unanswered;
    return true;
}

bool CFolderLoaderRun::Post(FolderBatch batch) {
    std::lock_guard lock(m_postLock);
    if (m_givenUp || m_endPosted) return false;
    if (batch.EndsRun()) m_endPosted = true;
    m_target->PostFolderBatch(std::move(batch));
    return true;
}

void CFolderLoaderRun::EndRun(FolderBatchKind kind, std::string error) {
    if (kind == FolderBatchKind::Failed) SetError(error);
    FolderBatch notice;
    notice.run = m_number;
    notice.first = m_first;
    notice.kind = kind;
    notice.error = std::move(error);
    try {
        Post(std::move(notice));
    } catch (...) {
        // Nothing is left to tell; the window learns of the run's end from its own cancel.
    }
}

void CFolderLoaderRun::SetError(std::string error) {
    std::lock_guard lock(m_postLock);
    m_error = std::move(error);
}

std::string CFolderLoaderRun::Error() const {
    std::lock_guard lock(m_postLock);
    return m_error;
}

void CFolderLoaderRun::Left() {
    {
        std::lock_guard lock(m_stateLock);
        m_active = false;
    }
    m_stateChanged.notify_all();
}

void CFolderLoaderRun::RequestCancel() {
    if (m_kit) m_kit->cancel.store(1);
    {
        std::lock_guard lock(m_stateLock);
        m_cancelRequested = true;
    }
    m_stateChanged.notify_all();
    m_batchEvent->Wake();
}

bool CFolderLoaderRun::WaitUntilLeft(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_stateLock);
    return m_stateChanged.wait_for(lock, limit, [this] { return !m_active; });
}

void CFolderLoaderRun::Guard() {
    using namespace std::chrono_literals;
    // Often enough that a call past its limit is given up soon after; the wait costs nothing.
    const auto tick = std::min<std::chrono::milliseconds>(250ms, std::max<std::chrono::milliseconds>(m_callLimit / 8, 10ms));
    std::optional<CDriverCallWatch> watch;
    if (m_kit) watch.emplace(m_kit->clock);
    std::unique_lock lock(m_stateLock);
    for (;;) {
        if (!m_active) return;
        if (m_cancelRequested) {
            lock.unlock();
            // A statement may start between one cancel and the worker's next look at the flag;
            // the gate refuses new calls, and repeating the cancel catches one that got in just
            // before.
            if (m_kit) m_kit->gate.CancelRunning();
            m_batchEvent->Wake();
            // A run given up is nobody's concern: one cancel was sent for its statement.
            if (GivenUp()) return;
            lock.lock();
            m_stateChanged.wait_for(lock, 20ms, [this] { return !m_active; });
            continue;
        }
        m_stateChanged.wait_for(lock, tick, [this] { return !m_active || m_cancelRequested; });
        if (!m_active || m_cancelRequested || !m_kit) continue;
        if (watch->Look() > m_callLimit) {
            lock.unlock();
            // The link is of no use to anyone now: the connection opens a new one.
            m_kit->link->GiveUp();
            GiveUp(FolderBatchKind::Failed, CDbException::TimedOut(m_callLimit).FailureText());
            return;
        }
    }
}

void CFolderLoaderRun::GiveUp(FolderBatchKind kind, std::string error) {
    if (m_kit) m_kit->cancel.store(1);
    {
        std::lock_guard lock(m_postLock);
        if (!m_givenUp && !m_endPosted) {
            if (kind == FolderBatchKind::Failed) m_error = error;
            FolderBatch notice;
            notice.run = m_number;
            notice.kind = kind;
            notice.error = std::move(error);
            m_endPosted = true;
            try {
                m_target->PostFolderBatch(std::move(notice));
            } catch (...) {
            }
        }
        m_givenUp = true;
        m_target = nullptr;
    }
    m_batchEvent->Wake();
}

bool CFolderLoaderRun::GivenUp() const {
    std::lock_guard lock(m_postLock);
    return m_givenUp;
}
