// Pictures read by the imaging layer's own readers (BMP here), one page per file, turned into
// grey a row at a time. A damaged picture is refused whole by the reader, so no page is ever
// made of rows the file does not hold.
#include "grey.h"
#include "sources.h"

#include "imaging/image.h"

#include <cstdint>

namespace fax::detail {
namespace {

class ImageSource : public PageSource {
public:
    explicit ImageSource(const std::string& path) {
        imaging::LoadResult loaded = imaging::Image::load(path);
        if (!loaded) throw FileError(path + ": cannot read the image (" + loaded.error + ")");
        image_ = std::move(loaded.image);
    }

    bool next_page(SourcePageInfo& info) override {
        if (done_) return false;
        done_ = true;
        info.width = image_.width();
        info.height = image_.height();
        // A file without a resolution is taken as 200 dpi.
        info.xres = image_.x_dpi() >= 20 ? image_.x_dpi() : 200.0;
        info.yres = image_.y_dpi() >= 20 ? image_.y_dpi() : 200.0;
        info.bilevel = image_.pixel_format() == imaging::PixelFormat::Bilevel;
        row_ = 0;
        return true;
    }

    void read_row(std::uint8_t* out) override {
        const int width = image_.width();
        for (int x = 0; x < width; ++x) {
            const imaging::Rgba c = image_.pixel_color(x, row_);
            out[x] = grey_of(c.red, c.green, c.blue, c.alpha);
        }
        ++row_;
    }

private:
    imaging::Image image_;
    bool done_ = false;
    int row_ = 0;
};

} // namespace

std::unique_ptr<PageSource> open_image_source(const std::string& path) {
    return std::make_unique<ImageSource>(path);
}

} // namespace fax::detail
