#include "pdf_source.h"

#include "fax/fax_file.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fax {
namespace {

void quiet(const std::string&, void*) {}

// Rows of a page drawn at a time, at most the fax page's width across (the normaliser cuts a
// wider page at the right): a Letter, Legal, A4 or A3 page is drawn in one band, and a page of
// any size takes a few tens of megabytes while it is drawn.
constexpr int kBandRows = 4096;
// The longest page: what a fax file's page can be read back with (its reader holds a page
// whole, in at most 256 MB).
constexpr double kMostRows = (256.0 * 1024 * 1024) / kRowBytes;

class PdfSource : public PageSource {
public:
    explicit PdfSource(const std::string& path) : path_(path) {
        poppler::set_debug_error_function(&quiet, nullptr);
        document_.reset(poppler::document::load_from_file(path));
        if (!document_) throw FileError(path + ": cannot read the file as PDF");
        if (document_->is_locked()) throw FileError(path + ": the PDF is locked with a password");
        if (document_->pages() <= 0) throw FileError(path + ": the PDF has no pages");
        // Text and lines stay crisp black and white; pictures in grey are dithered later.
        renderer_.set_render_hint(poppler::page_renderer::antialiasing, false);
        renderer_.set_render_hint(poppler::page_renderer::text_antialiasing, false);
        renderer_.set_image_format(poppler::image::format_gray8);
    }

    bool next_page(SourcePageInfo& info) override {
        if (next_ >= document_->pages()) return false;
        page_.reset(document_->create_page(next_++));
        if (!page_) throw FileError(path_ + ": page " + std::to_string(next_) + " cannot be read");
        // The page's size as poppler draws it: its crop box, turned by its rotation, in pixels.
        const poppler::rectf box = page_->page_rect(poppler::crop_box);
        const bool turned = page_->orientation() == poppler::page::landscape ||
                            page_->orientation() == poppler::page::seascape;
        const double across = (turned ? box.height() : box.width()) * kXResolution / 72 + 0.5;
        const double down = (turned ? box.width() : box.height()) * kFineLines / 72 + 0.5;
        if (!(across >= 1) || !(down >= 1))
            throw FileError(path_ + ": page " + std::to_string(next_) + " has no size");
        if (down > kMostRows) {
            char inches[32];
            std::snprintf(inches, sizeof inches, "%.0f", down / kFineLines);
            throw FileError(path_ + ": page " + std::to_string(next_) + " is " + inches +
                            " inches long, longer than a fax page can be");
        }
        width_ = static_cast<int>(std::min(across, static_cast<double>(kPageWidth)));
        height_ = static_cast<int>(down);
        draw_band(0);
        info.width = width_;
        info.height = height_;
        info.xres = kXResolution;
        info.yres = kFineLines;
        info.bilevel = false;
        row_ = 0;
        return true;
    }

    void read_row(std::uint8_t* grey) override {
        if (row_ >= band_top_ + band_rows_) draw_band(row_);
        const std::size_t in_band = static_cast<std::size_t>(row_ - band_top_);
        std::memcpy(grey, image_.const_data() + in_band * static_cast<std::size_t>(image_.bytes_per_row()),
                    static_cast<std::size_t>(width_));
        ++row_;
    }

private:
    // Draws the rows from `top` on, as many as a band holds.
    void draw_band(int top) {
        band_top_ = top;
        band_rows_ = std::min(kBandRows, height_ - top);
        image_ = renderer_.render_page(page_.get(), kXResolution, kFineLines, 0, top, width_, band_rows_);
        if (!image_.is_valid() || image_.width() < width_ || image_.height() < band_rows_)
            throw FileError(path_ + ": page " + std::to_string(next_) + " cannot be drawn");
    }

    std::string path_;
    std::unique_ptr<poppler::document> document_;
    std::unique_ptr<poppler::page> page_;
    poppler::page_renderer renderer_;
    poppler::image image_;
    int next_ = 0, row_ = 0;
    int width_ = 0, height_ = 0, band_top_ = 0, band_rows_ = 0;
};

} // namespace

std::unique_ptr<PageSource> open_pdf_source(const std::string& path) {
    return std::make_unique<PdfSource>(path);
}

} // namespace fax
