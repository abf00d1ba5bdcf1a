/*
 * Turns any page source into fax rows at the fine width and line spacing. Each page is
 * box-filtered to kPageWidth columns and to the fine line count. It is then packed to 1-bit rows,
 * by a fixed threshold for bilevel sources and by error diffusion for grey ones, and handed to the
 * sink between begin_page and end_page. A page already in fine fax form is copied as packed rows
 * instead. Source rows are read strictly top to bottom, one read_row per source row.
 */
#include "fax/page_sink.h"
#include "fax/page_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace fax {

// Fills the next row of the most recent page, so a page must have been begun on the collector
// first.
void PageCollector::put_row(const std::uint8_t* packed) {
    std::memcpy(pages.back().row(next_row_++), packed, kRowBytes);
}

namespace {

// Source pixel spans [begin, end) of each output pixel of a box filter.
struct Span {
    int begin, end;
};

// Output pixel i covers source [floor(i*ratio), floor((i+1)*ratio)), at least one wide and clipped
// to the source. Ratio 2.5 gives [0,2), [2,5), [5,7); ratio 0.5 gives [0,1), [0,1), [1,2), so
// upscaling repeats a pixel. Past the source's end a span is empty (begin == end).
std::vector<Span> spans(int out_count, int source_count, double ratio) {
    std::vector<Span> result(static_cast<std::size_t>(out_count));
    for (int i = 0; i < out_count; ++i) {
        int begin = static_cast<int>(std::floor(i * ratio));
        int end = std::max(begin + 1, static_cast<int>(std::floor((i + 1) * ratio)));
        begin = std::min(begin, source_count);
        end = std::min(end, source_count);
        result[static_cast<std::size_t>(i)] = {begin, end};
    }
    return result;
}

class RowScaler {
public:
    // The column ratio is the source's horizontal dots per inch over the fax's, fixed for the
    // whole page.
    RowScaler(const SourcePageInfo& info)
        : columns_(spans(kPageWidth, info.width, info.xres / kXResolution)) {}
    // One source row to the output width; past the source's right edge stays white.
    void scale(const std::uint8_t* source, std::uint16_t* out) const {
        for (int x = 0; x < kPageWidth; ++x) {
            const Span s = columns_[static_cast<std::size_t>(x)];
            if (s.begin >= s.end) {
                out[x] = 255;
                continue;
            }
            unsigned sum = 0;
            for (int i = s.begin; i < s.end; ++i) sum += source[i];
            out[x] = static_cast<std::uint16_t>(sum / static_cast<unsigned>(s.end - s.begin));
        }
    }

private:
    std::vector<Span> columns_;
};

class Binariser {
public:
    // Both error rows are two wider than the page and shifted by one, so the left and right
    // neighbours of pixels 0 and kPageWidth-1 never fall outside.
    explicit Binariser(bool dither) : dither_(dither), error_(kPageWidth + 2, 0), next_(kPageWidth + 2, 0) {}
    void pack(const std::uint16_t* grey, std::uint8_t* packed) {
        std::memset(packed, 0, kRowBytes);
        // Without dithering, grey below 128 is black; bits go most significant first, so pixel 0
        // is bit 0x80 of byte 0.
        if (!dither_) {
            for (int x = 0; x < kPageWidth; ++x)
                if (grey[x] < 128) packed[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            return;
        }
        // Floyd-Steinberg error diffusion, left to right.
        std::fill(next_.begin(), next_.end(), 0);
        for (int x = 0; x < kPageWidth; ++x) {
            // Error is kept in sixteenths: the right neighbour gets 7, and the row below gets 3, 5
            // and 1 to the left, under and right.
            const int value = grey[x] + error_[static_cast<std::size_t>(x + 1)] / 16;
            const int chosen = value < 128 ? 0 : 255;
            if (chosen == 0) packed[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            const int e = value - chosen;
            error_[static_cast<std::size_t>(x + 2)] += e * 7;
            next_[static_cast<std::size_t>(x)] += e * 3;
            next_[static_cast<std::size_t>(x + 1)] += e * 5;
            next_[static_cast<std::size_t>(x + 2)] += e;
        }
        // The row below's error becomes the carried error of the next call, so rows must be packed
        // top to bottom.
        error_.swap(next_);
    }

private:
    bool dither_;
    std::vector<int> error_, next_;
};

// A page that already is a fine fax page is copied row by row when its reader gives packed rows.
bool copy_fax_page(PageSource& source, const SourcePageInfo& info, PageSink& sink) {
    // Only an exact match is copied: bilevel, kPageWidth wide and at both fax resolutions.
    // Anything else is scaled.
    if (!info.bilevel || info.width != kPageWidth || info.xres != kXResolution || info.yres != kFineLines) return false;
    std::vector<std::uint8_t> packed(kRowBytes);
    // A first packed row that cannot be read means the reader offers none, so the page is scaled
    // instead. A failure after rows have reached the sink is an error.
    if (!source.read_packed_row(packed.data())) return false;
    sink.begin_page(info.height);
    sink.put_row(packed.data());
    for (int y = 1; y < info.height; ++y) {
        if (!source.read_packed_row(packed.data())) throw FileError("a page row cannot be read");
        sink.put_row(packed.data());
    }
    sink.end_page();
    return true;
}

void normalise_page(PageSource& source, const SourcePageInfo& info, PageSink& sink) {
    // !(x > 0) also refuses NaN resolutions.
    if (info.width <= 0 || info.height <= 0 || !(info.xres > 0) || !(info.yres > 0))
        throw FileError("a page without size or resolution");
    if (copy_fax_page(source, info, sink)) return;
    // ratio is source rows per fine fax row; out_rows is the height divided by it, rounded and at
    // least 1.
    const double ratio = info.yres / kFineLines;
    const int out_rows = std::max(1, static_cast<int>(std::lround(info.height / ratio)));
    const std::vector<Span> rows = spans(out_rows, info.height, ratio);
    const RowScaler scaler(info);
    Binariser binariser(!info.bilevel);
    std::vector<std::uint8_t> source_row(static_cast<std::size_t>(info.width));
    std::vector<std::uint16_t> scaled(kPageWidth, 255), last(kPageWidth, 255);
    std::vector<std::uint32_t> sum(kPageWidth);
    std::vector<std::uint16_t> grey(kPageWidth);
    std::vector<std::uint8_t> packed(kRowBytes);
    int next_source = 0;
    sink.begin_page(out_rows);
    for (int y = 0; y < out_rows; ++y) {
        const Span s = rows[static_cast<std::size_t>(y)];
        if (s.end <= next_source) {
            // Upscaling (or the bottom edge): the row read last stands for this one too.
            binariser.pack(last.data(), packed.data());
        } else {
            std::fill(sum.begin(), sum.end(), 0);
            int count = 0;
            // Averages from the first unread row up to the span's end, so each source row counts
            // toward exactly one output row.
            while (next_source < s.end) {
                source.read_row(source_row.data());
                ++next_source;
                scaler.scale(source_row.data(), scaled.data());
                for (int x = 0; x < kPageWidth; ++x) sum[static_cast<std::size_t>(x)] += scaled[static_cast<std::size_t>(x)];
                ++count;
            }
            for (int x = 0; x < kPageWidth; ++x)
                grey[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(sum[static_cast<std::size_t>(x)] / static_cast<unsigned>(count));
            // Kept so that an output row with no new source rows is packed again from the same
            // grey.
            last = grey;
            binariser.pack(grey.data(), packed.data());
        }
        sink.put_row(packed.data());
    }
    // Rows left over by rounding are read so that row-sequential readers stay in step.
    while (next_source < info.height) {
        source.read_row(source_row.data());
        ++next_source;
    }
    sink.end_page();
}

} // namespace

// Returns the page count; each page is read to its end before next_page is asked for the next.
int normalise_pages(PageSource& source, PageSink& sink) {
    int pages = 0;
    SourcePageInfo info;
    while (source.next_page(info)) {
        normalise_page(source, info, sink);
        ++pages;
    }
    return pages;
}

} // namespace fax
