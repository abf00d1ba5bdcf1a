#include "statement_cancel_gate.h"

// Leave clears m_running before it looks at m_cancelling; CancelRunning raises m_cancelling
// before it looks at m_running. In sequentially consistent order one of the two sees the other:
// either the canceller finds no call, or the leaving thread waits until SQLCancel has returned.
// The cancel flag is raised before CancelRunning, and Enter publishes before it looks at the
// flag, so a call either sees the flag and stays out or is seen by the canceller.

bool CStatementCancelGate::Enter(SQLHSTMT statement) {
    m_running.store(statement);
    if (m_cancelFlag && m_cancelFlag->load() != 0) {
        Leave();
        return false;
    }
    return true;
}

void CStatementCancelGate::Leave() {
    m_running.store(SQL_NULL_HSTMT);
    // A cancel waiting for a server that does not answer may take long: sleep, do not spin.
    while (m_cancelling.load()) m_cancelling.wait(true);
}

bool CStatementCancelGate::CancelRunning() {
    std::lock_guard lock(m_cancelLock);
    m_cancelling.store(true);
    const SQLHSTMT running = m_running.load();
    if (running != SQL_NULL_HSTMT) SQLCancel(running);
    m_cancelling.store(false);
    m_cancelling.notify_all();
    return running != SQL_NULL_HSTMT;
}
