#pragma once
// Where normalised fax pages go: a fax file, or pages held in memory.
#include "fax/fax_file.h"
#include "fax/page_source.h"

#include <cstdint>
#include <vector>

namespace fax {

class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void begin_page(int rows) = 0;
    virtual void put_row(const std::uint8_t* packed) = 0; // kRowBytes bytes, 1 = black
    virtual void end_page() = 0;
};

class FaxFileSink : public PageSink {
public:
    explicit FaxFileSink(FaxFileWriter& writer) : writer_(writer) {}
    void begin_page(int rows) override { writer_.begin_page(rows); }
    void put_row(const std::uint8_t* packed) override { writer_.put_row(packed); }
    void end_page() override { writer_.end_page(); }

private:
    FaxFileWriter& writer_;
};

class PageCollector : public PageSink {
public:
    void begin_page(int rows) override { pages.emplace_back(rows); next_row_ = 0; }
    void put_row(const std::uint8_t* packed) override;
    void end_page() override {}
    std::vector<FaxPage> pages;

private:
    int next_row_ = 0;
};

// Scales every page of the source to the fax page at fine resolution (1728 pixels across at
// 204 dpi, 196 lines per inch; a wider page is cut at the right, a narrower one padded white),
// thresholding bilevel pages and dithering grey and colour ones, row by row. Returns the pages
// written.
int normalise_pages(PageSource& source, PageSink& sink);

} // namespace fax
