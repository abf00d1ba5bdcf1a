// TIFF pages of any compression, depth and colour read row by row: bilevel, 8-bit grey,
// palette and 8-bit RGB strips line by line; everything else libtiff reads through its RGBA
// interface, a band of rows at a time.
#include "grey.h"
#include "sources.h"
#include "tiff_handle.h"

#include "imaging/tiff_colour_map.h"
#include "imaging/tiff_data_limit.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fax::detail {
namespace {

class TiffSource : public PageSource {
public:
    explicit TiffSource(const std::string& path) : path_(path) {
        if (!tiff_.open(path, "r")) throw FileError(tiff_.describe(path, "cannot read the file as TIFF"));
    }
    ~TiffSource() override { end_rgba(); }

    bool next_page(SourcePageInfo& info) override {
        end_rgba();
        TIFF* tif = tiff_.get();
        if (started_ && !TIFFReadDirectory(tif)) {
            if (!tiff_.last_error().empty()) throw FileError(tiff_.describe(path_, "damaged page directory"));
            return false;
        }
        started_ = true;
        ++page_;
        read_layout(info);
        row_ = 0;
        return true;
    }

    void read_row(std::uint8_t* grey) override {
        if (mode_ == Mode::Rgba) {
            read_rgba_row(grey);
        } else {
            if (TIFFReadScanline(tiff_.get(), line_.data(), static_cast<uint32_t>(row_), 0) < 0)
                throw FileError(tiff_.describe(path_, "page " + std::to_string(page_) + " is damaged"));
            convert_line(grey);
        }
        ++row_;
    }

    // Fax pages come as they are stored.
    bool read_packed_row(std::uint8_t* packed) override {
        if (mode_ != Mode::Bilevel || width_ != kPageWidth) return false;
        if (TIFFReadScanline(tiff_.get(), packed, static_cast<uint32_t>(row_), 0) < 0)
            throw FileError(tiff_.describe(path_, "page " + std::to_string(page_) + " is damaged"));
        if (photometric_ == PHOTOMETRIC_MINISBLACK)
            for (int i = 0; i < kRowBytes; ++i) packed[i] = static_cast<std::uint8_t>(~packed[i]);
        ++row_;
        return true;
    }

private:
    enum class Mode { Bilevel, Grey, Palette, Rgb, Rgba };
    static constexpr double kMinDpi = 20, kMaxDpi = 20000;

    void read_layout(SourcePageInfo& info) {
        TIFF* tif = tiff_.get();
        uint32_t width = 0, height = 0;
        uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, unit = RESUNIT_INCH;
        float xres = 0, yres = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
        if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric_))
            photometric_ = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
        if (width == 0 || height == 0 || width > 100000 || height > 100000)
            throw FileError(path_ + ": page " + std::to_string(page_) + " has no usable size");
        if (const std::string fault = imaging::tiff_page_data_fault(tif); !fault.empty())
            throw FileError(path_ + ": page " + std::to_string(page_) + " is damaged: " + fault);
        info.width = static_cast<int>(width);
        info.height = static_cast<int>(height);
        const bool has_res = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
        TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
        const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        // A resolution no page is scanned at (a damaged tag, or a writer's stand-in such as
        // 0.00001) counts as none: taken as it stands it would make a page miles long.
        const auto usable = [](double dpi) { return dpi >= kMinDpi && dpi <= kMaxDpi; };
        if (has_res && unit != RESUNIT_NONE && usable(xres * scale) && usable(yres * scale)) {
            info.xres = xres * scale;
            info.yres = yres * scale;
        } else if (width == kPageWidth) {
            info.xres = kXResolution; // a fax page without its resolution: taken as fine
            info.yres = kFineLines;
        } else {
            info.xres = info.yres = 200.0;
        }
        info.bilevel = bits == 1 && samples == 1;
        width_ = info.width;
        height_ = info.height;
        const bool lines = !TIFFIsTiled(tif) && planar == PLANARCONFIG_CONTIG;
        if (lines && bits == 1 && samples == 1 &&
            (photometric_ == PHOTOMETRIC_MINISWHITE || photometric_ == PHOTOMETRIC_MINISBLACK))
            mode_ = Mode::Bilevel;
        else if (lines && bits == 8 && samples == 1 &&
                 (photometric_ == PHOTOMETRIC_MINISWHITE || photometric_ == PHOTOMETRIC_MINISBLACK))
            mode_ = Mode::Grey;
        else if (lines && bits == 8 && samples == 1 && photometric_ == PHOTOMETRIC_PALETTE &&
                 read_palette(tif))
            mode_ = Mode::Palette;
        else if (lines && bits == 8 && samples >= 3 && photometric_ == PHOTOMETRIC_RGB)
            mode_ = Mode::Rgb;
        else
            mode_ = Mode::Rgba;
        samples_ = samples;
        if (mode_ == Mode::Rgba) {
            begin_rgba();
        } else {
            const tmsize_t size = TIFFScanlineSize(tif);
            if (size <= 0) throw FileError(tiff_.describe(path_, "page " + std::to_string(page_) + " cannot be read"));
            line_.assign(static_cast<std::size_t>(size), 0);
        }
    }

    // The grey of each of the 256 colours of the page's map; false when it has none.
    bool read_palette(TIFF* tif) {
        const std::vector<imaging::Rgba> colours = imaging::tiff_colour_map(tif, 8);
        if (colours.size() != palette_.size()) return false;
        for (std::size_t i = 0; i < palette_.size(); ++i)
            palette_[i] = grey_of(colours[i].red, colours[i].green, colours[i].blue);
        return true;
    }

    void convert_line(std::uint8_t* grey) {
        const std::uint8_t* in = line_.data();
        switch (mode_) {
        case Mode::Bilevel: {
            const bool one_is_black = photometric_ == PHOTOMETRIC_MINISWHITE;
            for (int x = 0; x < width_; ++x) {
                const bool bit = (in[x >> 3] >> (7 - (x & 7))) & 1;
                grey[x] = bit == one_is_black ? 0 : 255;
            }
            break;
        }
        case Mode::Grey:
            if (photometric_ == PHOTOMETRIC_MINISBLACK)
                std::copy(in, in + width_, grey);
            else
                for (int x = 0; x < width_; ++x) grey[x] = static_cast<std::uint8_t>(255 - in[x]);
            break;
        case Mode::Palette:
            for (int x = 0; x < width_; ++x) grey[x] = palette_[in[x]];
            break;
        case Mode::Rgb:
            for (int x = 0; x < width_; ++x) {
                const std::uint8_t* p = in + static_cast<std::size_t>(x) * samples_;
                grey[x] = grey_of(p[0], p[1], p[2]);
            }
            break;
        case Mode::Rgba:
            break;
        }
    }

    static constexpr int kBand = 64;
    // The most bytes a band of RGBA rows may take: a strip of 134 million pixels, an A3 page
    // scanned in colour at 600 dpi in one strip twice over.
    static constexpr std::uint64_t kMostBandBytes = std::uint64_t{512} << 20;

    // Rows read at a time through the RGBA interface: whole strips (or rows of tiles), at
    // least kBand rows where strips are short, so that every strip is decoded once a page.
    // Each call decodes every strip it touches from the strip's start, into a buffer of the
    // strip's size that it allocates and clears, so bands that cut a strip decode and clear it
    // again for every band (a page of one 12,184-row strip read 64 rows at a time took
    // minutes). A strip too tall for one band is refused.
    int rgba_band_rows() {
        TIFF* tif = tiff_.get();
        uint32_t unit = 0;
        if (TIFFIsTiled(tif))
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
        else
            TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
        const std::uint64_t height = static_cast<std::uint64_t>(height_);
        const std::uint64_t unit_rows = std::clamp<std::uint64_t>(unit, 1, height);
        const std::uint64_t row_bytes = static_cast<std::uint64_t>(width_) * sizeof(uint32_t);
        const std::uint64_t most_rows = std::max<std::uint64_t>(kBand, kMostBandBytes / row_bytes);
        if (unit_rows > most_rows)
            throw FileError(path_ + ": page " + std::to_string(page_) +
                            " is too large to read: one strip or row of tiles holds more than " +
                            std::to_string(kMostBandBytes / sizeof(uint32_t) / 1000000) + " million pixels");
        const std::uint64_t units = std::clamp<std::uint64_t>((kBand + unit_rows - 1) / unit_rows, 1, most_rows / unit_rows);
        return static_cast<int>(units * unit_rows);
    }

    void begin_rgba() {
        char message[1024] = "";
        band_rows_ = rgba_band_rows();
        if (!TIFFRGBAImageOK(tiff_.get(), message) || !TIFFRGBAImageBegin(&rgba_, tiff_.get(), 0, message))
            throw FileError(path_ + ": page " + std::to_string(page_) + " is of a kind that cannot be read (" + message + ")");
        rgba_open_ = true;
        rgba_.req_orientation = ORIENTATION_TOPLEFT;
        band_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(band_rows_), 0);
        band_start_ = -band_rows_;
    }

    void end_rgba() {
        if (rgba_open_) TIFFRGBAImageEnd(&rgba_);
        rgba_open_ = false;
    }

    void read_rgba_row(std::uint8_t* grey) {
        if (row_ >= band_start_ + band_rows_) {
            band_start_ = row_;
            const int rows = std::min(band_rows_, height_ - row_);
            rgba_.row_offset = row_;
            rgba_.col_offset = 0;
            if (!TIFFRGBAImageGet(&rgba_, band_.data(), static_cast<uint32_t>(width_), static_cast<uint32_t>(rows)))
                throw FileError(tiff_.describe(path_, "page " + std::to_string(page_) + " is damaged"));
        }
        const uint32_t* p = band_.data() + static_cast<std::size_t>(row_ - band_start_) * static_cast<std::size_t>(width_);
        for (int x = 0; x < width_; ++x) {
            grey[x] = grey_of(TIFFGetR(p[x]), TIFFGetG(p[x]), TIFFGetB(p[x]), TIFFGetA(p[x]));
        }
    }

    std::string path_;
    TiffHandle tiff_;
    bool started_ = false;
    int page_ = 0, row_ = 0, width_ = 0, height_ = 0;
    uint16_t photometric_ = PHOTOMETRIC_MINISWHITE, samples_ = 1;
    std::array<std::uint8_t, 256> palette_{};
    Mode mode_ = Mode::Bilevel;
    std::vector<std::uint8_t> line_;
    TIFFRGBAImage rgba_{};
    bool rgba_open_ = false;
    std::vector<uint32_t> band_;
    int band_start_ = 0;
    int band_rows_ = kBand;
};

} // namespace

std::unique_ptr<PageSource> open_tiff_source(const std::string& path) {
    return std::make_unique<TiffSource>(path);
}

} // namespace fax::detail
