// Rows a view no longer shows, freed a part at a time from the event loop: the rows of a long
// log take longer to free than the window thread may stay away from its events.
#pragma once

#include <deque>
#include <vector>

#include <QTimer>

#include "fax/fax_service.h"

namespace fax {

class RetiredRows {
public:
    static constexpr std::size_t kPerTurn = 4000;

    RetiredRows();
    // Takes the rows over; small lists are freed at once.
    void Retire(std::deque<LogEntry>&& rows);
    std::size_t Pending() const;

private:
    void FreeSome();

    std::vector<std::deque<LogEntry>> lists_;
    QTimer timer_;
};

}  // namespace fax
