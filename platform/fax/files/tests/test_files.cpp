#include "test_files.h"

#include <tiffio.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace fax_test {

int picture_grey(const PagePicture& p, double xres, double yres, int x, int y) {
    const double ix = (x + 0.5) / xres, iy = (y + 0.5) / yres;
    const bool inside = ix >= p.box_left && ix < p.box_right && iy >= p.box_top && iy < p.box_bottom;
    return inside ? p.box_grey : 255;
}

namespace {

int pixels(double inches, double res) { return static_cast<int>(std::lround(inches * res)); }

} // namespace

void write_tiff(const std::string& path, TiffKind kind, double xres, double yres, const std::vector<PagePicture>& pages) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) throw std::runtime_error("cannot write " + path);
    for (const PagePicture& p : pages) {
        const int w = pixels(p.width_in, xres), h = pixels(p.height_in, yres);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(xres));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(yres));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        const bool bilevel = kind == TiffKind::BilevelG4;
        const int samples = kind == TiffKind::RgbDeflate ? 3 : 1;
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
        switch (kind) {
        case TiffKind::BilevelG4:
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            break;
        case TiffKind::GreyLzw:
        case TiffKind::GreyTiledLzw:
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            break;
        case TiffKind::RgbDeflate:
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            break;
        case TiffKind::PaletteNone:
        case TiffKind::PaletteEightBitMap: {
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            std::vector<uint16_t> r(256), g(256), b(256);
            const int scale = kind == TiffKind::PaletteEightBitMap ? 1 : 257;
            for (int i = 0; i < 256; ++i) r[i] = g[i] = b[i] = static_cast<uint16_t>(i * scale);
            TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
            break;
        }
        }
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        if (kind == TiffKind::GreyTiledLzw) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, 256);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, 256);
            std::vector<unsigned char> tile(256 * 256);
            for (int ty = 0; ty < h; ty += 256)
                for (int tx = 0; tx < w; tx += 256) {
                    for (int y = 0; y < 256; ++y)
                        for (int x = 0; x < 256; ++x)
                            tile[static_cast<std::size_t>(y * 256 + x)] =
                                static_cast<unsigned char>(tx + x < w && ty + y < h ? picture_grey(p, xres, yres, tx + x, ty + y) : 255);
                    TIFFWriteTile(tif, tile.data(), static_cast<uint32_t>(tx), static_cast<uint32_t>(ty), 0, 0);
                }
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, bilevel ? h : 16);
            std::vector<unsigned char> line(static_cast<std::size_t>(TIFFScanlineSize(tif)));
            for (int y = 0; y < h; ++y) {
                std::fill(line.begin(), line.end(), 0);
                for (int x = 0; x < w; ++x) {
                    const int grey = picture_grey(p, xres, yres, x, y);
                    if (bilevel) {
                        if (grey < 128) line[static_cast<std::size_t>(x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
                    } else if (samples == 3) {
                        // The box in pure red, which is dark grey on paper.
                        const bool box = grey != 255;
                        line[static_cast<std::size_t>(3 * x)] = box ? 255 : 255;
                        line[static_cast<std::size_t>(3 * x + 1)] = box ? 0 : 255;
                        line[static_cast<std::size_t>(3 * x + 2)] = box ? 0 : 255;
                    } else {
                        line[static_cast<std::size_t>(x)] = static_cast<unsigned char>(grey);
                    }
                }
                TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0);
            }
        }
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

void write_bmp(const std::string& path, double dpi, const PagePicture& p, bool colour) {
    const int w = pixels(p.width_in, dpi), h = pixels(p.height_in, dpi);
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
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    if (!image.save(QString::fromStdString(path), "BMP")) throw std::runtime_error("cannot write " + path);
}

namespace {

void put16(std::string& out, int v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// One PCX image: header, run-length coded lines, the 256-colour palette when indexed.
std::string pcx_bytes(double dpi, const PagePicture& p, bool indexed8) {
    const int w = pixels(p.width_in, dpi), h = pixels(p.height_in, dpi);
    const int bpl = indexed8 ? (w + 1) / 2 * 2 : ((w + 15) / 16) * 2;
    std::string out;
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
    out.append(128 - out.size(), '\0');
    std::vector<unsigned char> line(static_cast<std::size_t>(bpl));
    for (int y = 0; y < h; ++y) {
        std::fill(line.begin(), line.end(), indexed8 ? 255 : 0);
        for (int x = 0; x < w; ++x) {
            const int grey = picture_grey(p, dpi, dpi, x, y);
            if (indexed8)
                line[static_cast<std::size_t>(x)] = static_cast<unsigned char>(grey);
            else if (grey >= 128)
                line[static_cast<std::size_t>(x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
        for (std::size_t i = 0; i < line.size();) {
            std::size_t run = 1;
            while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
            if (run > 1 || (line[i] & 0xC0) == 0xC0) out.push_back(static_cast<char>(0xC0 | run));
            out.push_back(static_cast<char>(line[i]));
            i += run;
        }
    }
    if (indexed8) {
        out.push_back(0x0C);
        for (int i = 0; i < 256; ++i) out.append(3, static_cast<char>(i));
    }
    return out;
}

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

void write_dcx(const std::string& path, double dpi, const std::vector<PagePicture>& pages) {
    std::string out;
    const auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(987654321u);
    std::vector<std::string> images;
    for (const auto& p : pages) images.push_back(pcx_bytes(dpi, p, false));
    std::uint32_t offset = 4 + 4 * 1024;
    for (const auto& image : images) {
        put32(offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    while (out.size() < 4 + 4 * 1024) put32(0);
    for (const auto& image : images) out += image;
    write_bytes(path, out);
}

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
