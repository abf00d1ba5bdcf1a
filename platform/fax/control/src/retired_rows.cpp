/*
 * Frees retired rows `kPerTurn` at a time from a single-shot, zero-interval timer, so each turn
 * hands control back to the event loop. The timer restarts until no list is left.
 */
#include "retired_rows.h"

#include <algorithm>

namespace fax {

RetiredRows::RetiredRows() {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { FreeSome(); });
}

void RetiredRows::Retire(std::deque<LogEntry>&& rows) {
    if (rows.size() <= kPerTurn) {
        // Swapping with an empty deque releases the rows here, since so few are quick to free.
        std::deque<LogEntry>().swap(rows);
        return;
    }
    lists_.push_back(std::move(rows));
    // This leaves the caller's moved-from deque defined as empty.
    rows.clear();
    timer_.start();
}

std::size_t RetiredRows::Pending() const {
    std::size_t count = 0;
    for (const auto& list : lists_) count += list.size();
    return count;
}

void RetiredRows::FreeSome() {
    if (lists_.empty()) return;
    auto& list = lists_.back();
    // From the back, so that nothing moves.
    list.resize(list.size() - std::min(list.size(), kPerTurn));
    if (list.empty()) lists_.pop_back();
    if (!lists_.empty()) timer_.start();
}

}  // namespace fax
