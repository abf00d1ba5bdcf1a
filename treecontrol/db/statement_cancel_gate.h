// Lets another thread stop the statement that a recordset is running. The statement handle is
// published only while a driver call that may take long is under way (execute, fetch), and
// SQLCancel is issued only then: the running thread, leaving the call, waits for a cancel in
// progress, so the handle is never cancelled while it is being closed or freed. Entering and
// leaving take no lock (they happen for every row fetched).
#pragma once

#include <sql.h>

#include <atomic>
#include <mutex>

class CStatementCancelGate {
public:
    // The flag that the cancelling thread raises before CancelRunning; while it is up no new
    // call is let in, so a statement about to start cannot slip past a cancel.
    explicit CStatementCancelGate(const std::atomic<int>* cancelFlag = nullptr) : m_cancelFlag(cancelFlag) {}

    // False, and nothing published, when the flag is raised.
    bool Enter(SQLHSTMT statement);
    void Leave();

    // Cancels the statement when a call is under way; true when SQLCancel was issued. One
    // cancelling thread at a time. SQLCancel may wait for the server's answer to the cancel
    // request, so the caller is never a window thread.
    bool CancelRunning();

private:
    const std::atomic<int>* m_cancelFlag;
    std::mutex m_cancelLock;  // serialises cancelling threads
    std::atomic<SQLHSTMT> m_running{SQL_NULL_HSTMT};
    std::atomic<bool> m_cancelling{false};
};

// Enters the gate for one call (no gate: always let in).
class CStatementCallScope {
public:
    CStatementCallScope(CStatementCancelGate* gate, SQLHSTMT statement)
        : m_gate(gate), m_entered(!gate || gate->Enter(statement)) {}
    ~CStatementCallScope() {
        if (m_gate && m_entered) m_gate->Leave();
    }
    bool Entered() const { return m_entered; }
    CStatementCallScope(const CStatementCallScope&) = delete;
    CStatementCallScope& operator=(const CStatementCallScope&) = delete;

private:
    CStatementCancelGate* m_gate;
    bool m_entered;
};
