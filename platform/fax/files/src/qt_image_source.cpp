// Images that Qt's readers decode (BMP), one page per file, converted to grey a row at a time.
#include "sources.h"

#include <QImage>
#include <QImageReader>

#include <vector>

namespace fax::detail {
namespace {

// Holds the whole decoded image and serves it as one page, taking rows from a grey palette for
// indexed images and from 32-bit pixels otherwise.
class QtImageSource : public PageSource {
public:
    explicit QtImageSource(const std::string& path) : path_(path) {
        QImageReader reader(QString::fromStdString(path));
        // Applies the file's orientation tag, so width and height are as the picture is shown.
        reader.setAutoTransform(true);
        if (!reader.read(&image_))
            throw FileError(path + ": cannot read the image (" + reader.errorString().toStdString() + ")");
        // Images that are neither 32-bit RGB nor carry a colour table are converted to ARGB32, so
        // read_row meets either a colour table or 32-bit pixels.
        if (image_.format() != QImage::Format_RGB32 && image_.format() != QImage::Format_ARGB32 &&
            image_.colorCount() == 0)
            image_ = image_.convertToFormat(QImage::Format_ARGB32);
        for (QRgb colour : image_.colorTable()) palette_.push_back(grey(colour));
    }

    bool next_page(SourcePageInfo& info) override {
        if (done_) return false;
        done_ = true;
        info.width = image_.width();
        info.height = image_.height();
        // Dots per metre; a file without them is taken as 200 dpi.
        const double xres = image_.dotsPerMeterX() * 0.0254, yres = image_.dotsPerMeterY() * 0.0254;
        info.xres = xres >= 20 ? xres : 200.0;
        info.yres = yres >= 20 ? yres : 200.0;
        info.bilevel = image_.depth() == 1;
        row_ = 0;
        return true;
    }

    void read_row(std::uint8_t* out) override {
        const int width = image_.width();
        if (!palette_.empty()) {
            for (int x = 0; x < width; ++x) {
                const int index = image_.pixelIndex(x, row_);
                // An index beyond the colour table is read as white.
                out[x] = index < static_cast<int>(palette_.size()) ? palette_[static_cast<std::size_t>(index)] : 255;
            }
        } else {
            // Reading the scan line as QRgb relies on the image being RGB32 or ARGB32 whenever it
            // has no colour table.
            const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(row_));
            for (int x = 0; x < width; ++x) out[x] = grey(line[x]);
        }
        ++row_;
    }

private:
    // Same luma weights and white-paper blend as grey_of: half-transparent black (alpha 128) gives
    // (0 + 255 * 127) / 255 = 127.
    static std::uint8_t grey(QRgb c) {
        const unsigned g = (static_cast<unsigned>(qRed(c)) * 77 + qGreen(c) * 150 + qBlue(c) * 29) >> 8;
        const unsigned a = static_cast<unsigned>(qAlpha(c));
        return static_cast<std::uint8_t>((g * a + 255 * (255 - a)) / 255);
    }

    std::string path_;
    QImage image_;
    std::vector<std::uint8_t> palette_;
    bool done_ = false;
    int row_ = 0;
};

} // namespace

std::unique_ptr<PageSource> open_qt_image_source(const std::string& path) {
    return std::make_unique<QtImageSource>(path);
}

} // namespace fax::detail
