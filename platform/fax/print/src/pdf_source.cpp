#include "pdf_source.h"

#include "fax/fax_file.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <cstring>

namespace fax {
namespace {

void quiet(const std::string&, void*) {}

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
        std::unique_ptr<poppler::page> page(document_->create_page(next_++));
        if (!page) throw FileError(path_ + ": page " + std::to_string(next_) + " cannot be read");
        image_ = renderer_.render_page(page.get(), kXResolution, kFineLines);
        if (!image_.is_valid() || image_.width() <= 0 || image_.height() <= 0)
            throw FileError(path_ + ": page " + std::to_string(next_) + " cannot be drawn");
        info.width = image_.width();
        info.height = image_.height();
        info.xres = kXResolution;
        info.yres = kFineLines;
        info.bilevel = false;
        row_ = 0;
        return true;
    }

    void read_row(std::uint8_t* grey) override {
        std::memcpy(grey, image_.const_data() + static_cast<std::size_t>(row_) * static_cast<std::size_t>(image_.bytes_per_row()),
                    static_cast<std::size_t>(image_.width()));
        ++row_;
    }

private:
    std::string path_;
    std::unique_ptr<poppler::document> document_;
    poppler::page_renderer renderer_;
    poppler::image image_;
    int next_ = 0, row_ = 0;
};

} // namespace

std::unique_ptr<PageSource> open_pdf_source(const std::string& path) {
    return std::make_unique<PdfSource>(path);
}

} // namespace fax
