// One run of the folder loader of CDbConnection: the host's folder statements run on the
// connection's own recordset, on a worker thread, and their rows handed to the window thread in
// batches (folder_batch.h).
//
// Everything the worker touches belongs to the run, which the worker shares with its
// connection: a run whose server stopped answering can be left behind by the connection and
// end by itself whenever the driver call it waits in returns, long after the connection and the
// window are gone. A guard thread beside the worker issues the cancel of the running statement
// (SQLCancel may wait for the server's answer, so no window thread issues it) and gives the run
// up when a driver call outlasts the connection's time-outs.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch_event.h"
#include "driver_call_clock.h"
#include "folder_batch.h"
#include "recordset_ex.h"
#include "statement_cancel_gate.h"

class COdbcLink;

class CFolderLoaderRun {
public:
    // The loader's pieces of an open connection: its own recordset, whose driver calls the
    // worker makes itself, the cancel flag, the gate through which the running statement is
    // cancelled and the clock of the call under way.
    struct Kit {
        explicit Kit(std::shared_ptr<COdbcLink> link, int rowsetSize);
        std::shared_ptr<COdbcLink> link;
        std::atomic<int> cancel{0};
        CStatementCancelGate gate{&cancel};
        CDriverCallClock clock;
        CRecordsetEx recordset;
    };

    static constexpr int kFirstBatchSize = 100;
    static constexpr int kNextBatchSize = 10;

    // kit may be null (the connection is not open): the run then fails at once. The target
    // must stay valid until the run has left or is given up.
    CFolderLoaderRun(unsigned number, std::shared_ptr<Kit> kit, CFolderBatchTarget& target,
                     std::shared_ptr<CBatchEvent> batchEvent, std::vector<std::string> statements,
                     int maxUnansweredBatches, std::chrono::milliseconds callLimit);

    // The worker's body.
    void Load();
    // The guard's body; returns once the worker has left or the run is given up.
    void Guard();

    // Asks the run to stop: raises the cancel flag, has the guard cancel the running statement
    // and wakes the worker from its wait for an answer.
    void RequestCancel();
    // Waits until the worker has left, up to the limit; true when it has.
    bool WaitUntilLeft(std::chrono::milliseconds limit);
    // Ends the run for the window without waiting for the worker: the notice is posted (unless
    // the run has ended already) and nothing reaches the target afterwards.
    void GiveUp(FolderBatchKind notice, std::string error);
    bool GivenUp() const;

    unsigned Number() const { return m_number; }
    int BatchCount() const { return m_batchCount.load(); }
    // The failure that ended the run; "" when none.
    std::string Error() const;

private:
    void ReadStatementRows();
    // Waits for the answer to a batch posted before when too many are waiting, then posts the
    // next; false when cancelled meanwhile.
    bool PostFolderBatch(FolderBatchKind kind);
    bool WaitForAnswer();
    // Posts to the target unless the run was given up; the end notice only once.
    bool Post(FolderBatch batch);
    void EndRun(FolderBatchKind kind, std::string error);
    bool Cancelled() const { return m_kit && m_kit->cancel.load() != 0; }
    void SetError(std::string error);
    void Left();

    const unsigned m_number;
    const std::shared_ptr<Kit> m_kit;
    const std::shared_ptr<CBatchEvent> m_batchEvent;
    const std::vector<std::string> m_statements;
    const int m_maxUnanswered;
    const std::chrono::milliseconds m_callLimit;
    std::atomic<int> m_batchCount{0};

    // The worker's own state.
    int m_limit = 0;  // 0 first, so the first batch carries no rows
    int m_first = 0;
    FolderBatch m_batch;  // being filled
    int m_unanswered = 0;
    bool m_haveLastCode = false;
    std::string m_lastCode;

    mutable std::mutex m_postLock;
    CFolderBatchTarget* m_target;  // null once given up
    bool m_endPosted = false;
    bool m_givenUp = false;
    std::string m_error;

    mutable std::mutex m_stateLock;
    std::condition_variable m_stateChanged;
    bool m_active = true;
    bool m_cancelRequested = false;
};
