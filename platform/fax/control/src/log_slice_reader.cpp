/*
 * Reads the log in slices, each after the last id returned. A slice shorter than its limit marks
 * the end. The next limit doubles, up to `kLargestSlice`, when a read took under half of
 * `kBudget`, and halves, down to `kSmallestSlice`, when it took longer than `kBudget`.
 */
#include "fax/log_slice_reader.h"

#include <algorithm>

namespace fax {

std::vector<LogEntry> LogSliceReader::Next() {
    if (at_end_ || !service_) return {};
    const auto started = std::chrono::steady_clock::now();
    std::vector<LogEntry> slice = service_->LogsAfter(condition_, after_id_, limit_);
    const auto took = std::chrono::steady_clock::now() - started;
    at_end_ = slice.size() < limit_;
    if (!slice.empty()) after_id_ = slice.back().id;
    if (took < kBudget / 2) limit_ = std::min(limit_ * 2, kLargestSlice);
    else if (took > kBudget) limit_ = std::max(limit_ / 2, kSmallestSlice);
    return slice;
}

}  // namespace fax
