// Helpers of the engine tests: a clock the test moves, fax pages written with libtiff and read
// back as pixels, and a listener that records what the engine reports.
#pragma once

#include "fax/engine/fax_engine.h"
#include "os/clock.h"

#include <tiffio.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace fax_test {

// A clock the test moves while the engine thread reads it.
class TestClock final : public os::Clock {
public:
    explicit TestClock(time_point start) : now_(start) {}
    time_point now() const override {
        std::lock_guard lk(m_);
        return now_;
    }
    bool set(time_point when) override {
        std::lock_guard lk(m_);
        now_ = when;
        return true;
    }
    void advance(std::chrono::seconds step) {
        std::lock_guard lk(m_);
        now_ += step;
    }

private:
    mutable std::mutex m_;
    time_point now_;
};

// One page: rows of 1728 pixels, true for black.
using Page = std::vector<std::vector<bool>>;

// A page of stripes and a block that differ from page to page, so that a lost, repeated or
// reordered page shows.
inline Page test_page(int number, int rows) {
    Page page(rows, std::vector<bool>(1728, false));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 1728; ++x)
            page[y][x] = ((x / 8 + y / 12 + number * 3) % 9 == 0) ||
                         (y > 100 + number * 40 && y < 180 + number * 40 && x > 300 && x < 700);
    return page;
}

inline void write_pages(const std::string& path, const std::vector<Page>& pages, double rows_per_inch,
                        int width = 1728, int compression = COMPRESSION_CCITTFAX4) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const int rows = static_cast<int>(pages[p].size());
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, 0);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 204.0);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, rows_per_inch);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
        TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<int>(p), static_cast<int>(pages.size()));
        std::vector<unsigned char> row((width + 7) / 8);
        for (int y = 0; y < rows; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < width && x < 1728; ++x)
                if (pages[p][y][x]) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            TIFFWriteScanline(t, row.data(), y, 0);
        }
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
}

// The pages of a bilevel TIFF file, black as true whatever its photometric; empty when the
// file cannot be read.
inline std::vector<Page> read_pages(const std::string& path) {
    std::vector<Page> pages;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return pages;
    do {
        uint32_t width = 0, rows = 0;
        uint16_t photometric = PHOTOMETRIC_MINISWHITE;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &rows);
        TIFFGetFieldDefaulted(t, TIFFTAG_PHOTOMETRIC, &photometric);
        std::vector<unsigned char> row(TIFFScanlineSize(t));
        Page page(rows, std::vector<bool>(width, false));
        for (uint32_t y = 0; y < rows; ++y) {
            TIFFReadScanline(t, row.data(), y, 0);
            for (uint32_t x = 0; x < width; ++x) {
                const bool set = row[x / 8] & (0x80 >> (x % 8));
                page[y][x] = photometric == PHOTOMETRIC_MINISBLACK ? !set : set;
            }
        }
        pages.push_back(std::move(page));
    } while (TIFFReadDirectory(t));
    TIFFClose(t);
    return pages;
}

inline int differing_pixels(const Page& a, const Page& b) {
    if (a.size() != b.size()) return -1;
    int differing = 0;
    for (std::size_t y = 0; y < a.size(); ++y) {
        if (a[y].size() != b[y].size()) return -1;
        for (std::size_t x = 0; x < a[y].size(); ++x) differing += a[y][x] != b[y][x];
    }
    return differing;
}

struct Event {
    std::string kind; // "status", "added", "changed", "removed", "received", "configured"
    int device = -1;
    int status = 0;
    std::int64_t id = 0;
};

// Records every event; `on_status` runs on the engine thread for each status report.
class RecordingListener final : public fax::EngineListener {
public:
    std::function<void(int device, fax::CallStatus status)> on_status;

    void fax_status(int device, fax::CallStatus status, const fax::DeviceStatus&) override {
        record({"status", device, static_cast<int>(status)});
        // A copy, so that the handler may replace itself.
        if (auto handler = on_status) handler(device, status);
    }
    void log_added(std::int64_t id) override { record({"added", -1, 0, id}); }
    void log_changed(std::int64_t id) override { record({"changed", -1, 0, id}); }
    void log_removed(std::int64_t id) override { record({"removed", -1, 0, id}); }
    void fax_received(std::int64_t id) override { record({"received", -1, 0, id}); }
    void configuration_done() override { record({"configured"}); }

    std::vector<Event> events() const {
        std::lock_guard lk(m_);
        return events_;
    }
    std::vector<int> statuses_of(int device) const {
        std::vector<int> codes;
        for (const Event& e : events())
            if (e.kind == "status" && e.device == device) codes.push_back(e.status);
        return codes;
    }
    int count(const std::string& kind) const {
        int n = 0;
        for (const Event& e : events()) n += e.kind == kind;
        return n;
    }

private:
    void record(Event e) {
        std::lock_guard lk(m_);
        events_.push_back(std::move(e));
    }
    mutable std::mutex m_;
    std::vector<Event> events_;
};

} // namespace fax_test
