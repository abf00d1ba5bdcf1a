// A page source that passes every call on to the reader under test and holds both sides to
// the contract of PageSource: each page the reader announces has a size and a resolution, and
// the normaliser never asks a page for more rows than it has.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "fax/page_source.h"

namespace fuzzing {

class CheckedSource : public fax::PageSource {
public:
    explicit CheckedSource(std::unique_ptr<fax::PageSource> reader) : reader_(std::move(reader)) {}

    bool next_page(fax::SourcePageInfo& info) override {
        if (!reader_->next_page(info)) return false;
        if (info.width <= 0 || info.height <= 0 || !std::isfinite(info.xres) || !std::isfinite(info.yres) ||
            info.xres <= 0 || info.yres <= 0)
            __builtin_trap();
        info_ = info;
        rows_read_ = 0;
        ++pages_;
        return true;
    }
    void read_row(std::uint8_t* grey) override {
        if (++rows_read_ > info_.height) __builtin_trap();
        reader_->read_row(grey);
    }
    bool read_packed_row(std::uint8_t* packed) override {
        if (rows_read_ >= info_.height) __builtin_trap();
        if (!reader_->read_packed_row(packed)) return false;
        ++rows_read_;
        return true;
    }

    // Reads every row of every page (the reader's decoding alone, without the normaliser) up
    // to a number of pixels; the pages read.
    int read_all(long pixel_budget) {
        fax::SourcePageInfo info;
        std::vector<std::uint8_t> row;
        while (next_page(info)) {
            row.assign(static_cast<std::size_t>(info.width), 0);
            for (int y = 0; y < info.height; ++y) {
                if ((pixel_budget -= info.width) < 0) return pages_;
                read_row(row.data());
            }
        }
        return pages_;
    }

    const fax::SourcePageInfo& info() const { return info_; }
    int pages() const { return pages_; }

private:
    std::unique_ptr<fax::PageSource> reader_;
    fax::SourcePageInfo info_;
    int rows_read_ = 0, pages_ = 0;
};

}  // namespace fuzzing
