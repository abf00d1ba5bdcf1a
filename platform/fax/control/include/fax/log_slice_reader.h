// Reads one view of the logs a slice at a time: each slice is the next entries after the last
// one read, in id order, so that a long log is taken in steps the window thread can afford.
// Slices are sized to take about the budget each: the size doubles while a slice takes less
// than half of it and halves while one takes more.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fax/fax_service.h"

namespace fax {

class LogSliceReader {
public:
    static constexpr std::size_t kFirstSlice = 500;
    static constexpr std::size_t kSmallestSlice = 100;
    static constexpr std::size_t kLargestSlice = 50000;
    static constexpr std::chrono::milliseconds kBudget{10};

    LogSliceReader() = default;
    LogSliceReader(FaxService& service, SqlCondition condition)
        : service_(&service), condition_(std::move(condition)) {}

    // The next slice; ServiceError when the service cannot read it (the reader stays where it
    // was). Empty and AtEnd once every entry has been read.
    std::vector<LogEntry> Next();
    bool AtEnd() const { return at_end_; }

private:
    FaxService* service_ = nullptr;
    SqlCondition condition_;
    std::int64_t after_id_ = 0;
    std::size_t limit_ = kFirstSlice;
    bool at_end_ = false;
};

}  // namespace fax
