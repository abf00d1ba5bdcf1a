// UTF-8 text files as fax pages, drawn a page at a time in a monospaced font.
#include "fax/text_layout.h"
#include "outside_file.h"
#include "sources.h"

#include <cstring>

namespace fax::detail {
namespace {

class TextSource : public PageSource {
public:
    // The whole file is read, decoded and split into pages here; next_page only renders one of
    // them at a time.
    explicit TextSource(const std::string& path) : font_(TextPageLayout{}.font_family, TextPageLayout{}.points) {
        pages_ = paginate_text(decode_utf8(read_outside_file(path, "the file")), text_columns(font_),
                               text_lines(font_));
    }

    bool next_page(SourcePageInfo& info) override {
        if (next_ >= pages_.size()) return false;
        // Only the current page's bitmap is kept; each call replaces it and restarts row_ at 0.
        page_ = render_text_page(pages_[next_++], font_);
        info.width = kPageWidth;
        info.height = page_.rows();
        info.xres = kXResolution;
        info.yres = kFineLines;
        info.bilevel = true;
        row_ = 0;
        return true;
    }

    void read_row(std::uint8_t* grey) override {
        const std::uint8_t* bits = page_.row(row_++);
        // A set bit is black, most significant bit first: x = 10 is bit 5 of byte 1. Black becomes
        // grey 0, white 255.
        for (int x = 0; x < kPageWidth; ++x) grey[x] = ((bits[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 255;
    }

    bool read_packed_row(std::uint8_t* packed) override {
        // The page is already kPageWidth bits wide, so its rows are copied as stored.
        std::memcpy(packed, page_.row(row_++), kRowBytes);
        return true;
    }

private:
    FaxFont font_;
    std::vector<std::vector<std::u32string>> pages_;
    std::size_t next_ = 0;
    FaxPage page_;
    int row_ = 0;
};

} // namespace

std::unique_ptr<PageSource> open_text_source(const std::string& path) {
    return std::make_unique<TextSource>(path);
}

} // namespace fax::detail
