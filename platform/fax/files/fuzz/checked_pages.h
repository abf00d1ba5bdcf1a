// A page sink for the fuzz targets of the fax files: it holds the normaliser to its promises
// (every page begun with rows, given exactly that many rows, then ended) and stops a reading
// after a few rows (each output row is a whole scaled and dithered fax row), so that a page that
// claims to be miles long costs no more than a short one.
#pragma once

#include <cstdint>

#include "fax/page_sink.h"

namespace fuzzing {

// Thrown by CheckedPages when enough rows have come; the target catches it.
struct Enough {};

class CheckedPages : public fax::PageSink {
public:
    explicit CheckedPages(long row_budget = 4) : budget_(row_budget) {}

    void begin_page(int rows) override {
        if (rows <= 0 || in_page_) __builtin_trap();
        in_page_ = true;
        rows_ = rows;
        done_ = 0;
    }
    void put_row(const std::uint8_t*) override {
        if (!in_page_ || done_ >= rows_) __builtin_trap();
        ++done_;
        if (--budget_ <= 0) throw Enough{};
    }
    void end_page() override {
        if (!in_page_ || done_ != rows_) __builtin_trap();
        in_page_ = false;
        ++pages_;
    }
    int pages() const { return pages_; }

private:
    long budget_;
    bool in_page_ = false;
    int rows_ = 0, done_ = 0, pages_ = 0;
};

}  // namespace fuzzing
