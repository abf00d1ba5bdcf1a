/*
 * Writes synthetic page files (TIFF variants, BMP, PCX and DCX) and measures ink on converted fax
 * pages. Each file is a white page with one rectangle, described by a PagePicture in inches. Every
 * writer samples picture_grey per pixel at its own resolution, so the box lands at the same inches
 * in every format. TIFF pages go to test_pages::write_tiff_pages with a per-row fill callback,
 * while PCX bytes are built here and reused as the pages of a DCX file. black_fraction maps an
 * inch rectangle back onto a fax page's pixels.
 */
#include "test_files.h"

#include "tiff_pages.h"

#include <tiffio.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace fax_test {

// Samples the pixel's centre in inches. At 300 dpi, pixel 300 has its centre at 1.0017 inches,
// inside a box starting at 1.0. Right and bottom edges are exclusive, and anything outside the box
// is white 255.
int picture_grey(const PagePicture& p, double xres, double yres, int x, int y) {
    const double ix = (x + 0.5) / xres, iy = (y + 0.5) / yres;
    const bool inside = ix >= p.box_left && ix < p.box_right && iy >= p.box_top && iy < p.box_bottom;
    return inside ? p.box_grey : 255;
}

namespace {

// Rounds to the nearest pixel: 8.5 inches at 204 dpi gives 1734, and 11 inches at 98 gives 1078.
int pixels(double inches, double res) { return static_cast<int>(std::lround(inches * res)); }

} // namespace

void write_tiff(const std::string& path, TiffKind kind, double xres, double yres, const std::vector<PagePicture>& pages) {
    std::vector<test_pages::TiffPage> tiff_pages;
    for (const PagePicture& p : pages) {
        test_pages::TiffPage page;
        page.width = pixels(p.width_in, xres);
        page.height = pixels(p.height_in, yres);
        page.xres = static_cast<float>(xres);
        page.yres = static_cast<float>(yres);
        page.bits = kind == TiffKind::BilevelG4 ? 1 : 8;
        page.samples = kind == TiffKind::RgbDeflate ? 3 : 1;
        page.rows_per_strip = kind == TiffKind::BilevelG4 ? 0 : 16;
        switch (kind) {
        case TiffKind::BilevelG4:
            page.compression = COMPRESSION_CCITTFAX4;
            page.photometric = PHOTOMETRIC_MINISWHITE;
            break;
        case TiffKind::GreyLzw:
        case TiffKind::GreyTiledLzw:
            page.compression = COMPRESSION_LZW;
            page.photometric = PHOTOMETRIC_MINISBLACK;
            break;
        case TiffKind::RgbDeflate:
            page.compression = COMPRESSION_ADOBE_DEFLATE;
            page.photometric = PHOTOMETRIC_RGB;
            break;
        case TiffKind::PaletteNone:
        case TiffKind::PaletteEightBitMap: {
            page.compression = COMPRESSION_NONE;
            page.photometric = PHOTOMETRIC_PALETTE;
            // Three identical ramps make each palette index equal its grey. Scale 257 spans the
            // 16-bit range (255 * 257 = 65535), while the eight-bit-map case stores 0..255
            // unscaled.
            const int scale = kind == TiffKind::PaletteEightBitMap ? 1 : 257;
            for (int channel = 0; channel < 3; ++channel)
                for (int i = 0; i < 256; ++i) page.colour_map.push_back(static_cast<uint16_t>(i * scale));
            break;
        }
        }
        if (kind == TiffKind::GreyTiledLzw) {
            page.tile_size = 256;
            page.tile_padding = 255;
        }
        // The picture and sizes are captured by copy because the callback is stored in the page
        // and runs after this loop, when p no longer refers to this page.
        page.fill_row = [p, kind, xres, yres, w = page.width](int y, std::uint8_t* line) {
            for (int x = 0; x < w; ++x) {
                const int grey = picture_grey(p, xres, yres, x, y);
                if (kind == TiffKind::BilevelG4) {
                    // With min-is-white, a set bit is black, so only greys below 128 become ink.
                    if (grey < 128) test_pages::set_bit(line, x);
                } else if (kind == TiffKind::RgbDeflate) {
                    // The box in pure red, which is dark grey on paper.
                    const bool box = grey != 255;
                    line[3 * x] = 255;
                    line[3 * x + 1] = box ? 0 : 255;
                    line[3 * x + 2] = box ? 0 : 255;
                } else {
                    // Grey and palette pages store the grey itself, which for the palette is an
                    // index into the ramp.
                    line[x] = static_cast<unsigned char>(grey);
                }
            }
        };
        tiff_pages.push_back(std::move(page));
    }
    test_pages::write_tiff_pages(path, tiff_pages);
}

void write_bmp(const std::string& path, double dpi, const PagePicture& p, bool colour) {
    const int w = pixels(p.width_in, dpi), h = pixels(p.height_in, dpi);
    // In the mono image, index 0 is black and index 1 white; fill(1) starts the page white.
    QImage image(w, h, colour ? QImage::Format_RGB32 : QImage::Format_Mono);
    if (!colour) {
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        image.fill(1);
    } else {
        image.fill(Qt::white);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int grey = picture_grey(p, dpi, dpi, x, y);
            if (grey == 255) continue;
            if (colour)
                image.setPixel(x, y, qRgb(0, 0, 255)); // a blue box, dark on paper
            else if (grey < 128)
                image.setPixel(x, y, 0);
        }
    // Dots per inch become dots per metre, e.g. 200 / 0.0254 = 7874.
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    if (!image.save(QString::fromStdString(path), "BMP")) throw std::runtime_error("cannot write " + path);
}

namespace {

// Little-endian, as the PCX header requires.
void put16(std::string& out, int v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// One PCX image: header, run-length coded lines, the 256-colour palette when indexed.
std::string pcx_bytes(double dpi, const PagePicture& p, bool indexed8) {
    const int w = pixels(p.width_in, dpi), h = pixels(p.height_in, dpi);
    // Lines are padded to an even byte count. Mono at 1 bit per pixel: 1700 pixels gives (1715 /
    // 16) * 2 = 214 bytes.
    const int bpl = indexed8 ? (w + 1) / 2 * 2 : ((w + 15) / 16) * 2;
    std::string out;
    // Header bytes in order: manufacturer 0x0A, version 5, run-length encoding, then bits per
    // pixel, the window, the dpi and the 16-colour palette.
    out.push_back(0x0A);
    out.push_back(5);
    out.push_back(1);
    out.push_back(static_cast<char>(indexed8 ? 8 : 1));
    put16(out, 0); put16(out, 0); put16(out, w - 1); put16(out, h - 1);
    put16(out, static_cast<int>(dpi)); put16(out, static_cast<int>(dpi));
    for (int i = 0; i < 48; ++i) out.push_back(static_cast<char>(i < 3 ? 0 : 255)); // 0 black, 1 white
    out.push_back(0);
    out.push_back(1);
    put16(out, bpl);
    put16(out, 1);
    // Reserved byte, one plane, bytes per line and palette info are followed by zero padding to
    // the fixed 128-byte header.
    out.append(128 - out.size(), '\0');
    std::vector<unsigned char> line(static_cast<std::size_t>(bpl));
    for (int y = 0; y < h; ++y) {
        // Indexed lines start white. Mono lines start at 0, black under the header palette, and
        // each light pixel sets its bit; padding bits stay 0.
        std::fill(line.begin(), line.end(), indexed8 ? 255 : 0);
        for (int x = 0; x < w; ++x) {
            const int grey = picture_grey(p, dpi, dpi, x, y);
            if (indexed8)
                line[static_cast<std::size_t>(x)] = static_cast<unsigned char>(grey);
            else if (grey >= 128)
                line[static_cast<std::size_t>(x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
        // Runs reach at most 63 bytes, written as a 0xC0|count byte and the value. A single byte
        // with both top bits set also needs a count (0xFF becomes C1 FF) so it is not read as one.
        for (std::size_t i = 0; i < line.size();) {
            std::size_t run = 1;
            while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
            if (run > 1 || (line[i] & 0xC0) == 0xC0) out.push_back(static_cast<char>(0xC0 | run));
            out.push_back(static_cast<char>(line[i]));
            i += run;
        }
    }
    if (indexed8) {
        // The 256-entry palette follows a 0x0C marker byte; it is a grey ramp, so each index
        // equals its grey.
        out.push_back(0x0C);
        for (int i = 0; i < 256; ++i) out.append(3, static_cast<char>(i));
    }
    return out;
}

// Throws if the file cannot be opened for writing.
void write_bytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace

void write_pcx(const std::string& path, double dpi, const PagePicture& page, bool indexed8) {
    write_bytes(path, pcx_bytes(dpi, page, indexed8));
}

// Layout: the DCX identifying number, a table of 1024 four-byte page offsets with the unused slots
// zero, then the PCX images back to back.
void write_dcx(const std::string& path, double dpi, const std::vector<PagePicture>& pages) {
    std::string out;
    const auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(987654321u);
    std::vector<std::string> images;
    for (const auto& p : pages) images.push_back(pcx_bytes(dpi, p, false));
    // The first image starts after the number and the full table, at byte 4100; each following
    // offset adds the previous image's size.
    std::uint32_t offset = 4 + 4 * 1024;
    for (const auto& image : images) {
        put32(offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    while (out.size() < 4 + 4 * 1024) put32(0);
    for (const auto& image : images) out += image;
    write_bytes(path, out);
}

// Converts the inch rectangle to pixels by truncation, across at kXResolution and down at lpi, and
// clips it to the page. A region with no pixels on the page returns 0.0.
double black_fraction(const fax::FaxPage& page, double lpi, double left, double top, double right, double bottom) {
    const int x0 = static_cast<int>(left * fax::kXResolution), x1 = static_cast<int>(right * fax::kXResolution);
    const int y0 = static_cast<int>(top * lpi), y1 = static_cast<int>(bottom * lpi);
    long black = 0, all = 0;
    for (int y = y0; y < y1 && y < page.rows(); ++y)
        for (int x = x0; x < x1 && x < fax::kPageWidth; ++x) {
            black += page.black(x, y);
            ++all;
        }
    return all ? static_cast<double>(black) / all : 0.0;
}

} // namespace fax_test
