/*
 * Turns PageCanvas pictures into Group 4 TIFF, JPEG and 24-bit BMP files, and writes text files.
 * The TIFF and JPEG writers get a temporary path from os::ReplacementFile, let the library write
 * to it by name, close it, then commit it into place. BMP and text go through os::write_whole_file
 * in one step. Every failure goes through give_up, so callers see one std::runtime_error naming
 * the file.
 */
#include "page_encoders.h"

#include <tiffio.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "os/replacement_file.h"
#include "os/whole_file.h"

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace samples::generator {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void give_up(const fs::path& file, const std::string& why) {
    throw std::runtime_error("cannot write " + file.string() + ": " + why);
}

// A file an encoding library writes by name: its temporary beside the file, or a throw.
const std::string& temporary_for(const fs::path& file, const os::ReplacementFile& replacement) {
    // A non-empty error() means the replacement file could not be set up, so no library is handed
    // a path. The returned reference belongs to replacement and is valid only while it lives.
    if (!replacement.error().empty()) give_up(file, replacement.error());
    return replacement.temp_path();
}

// Called only after the library has closed its file, so the committed file holds all its bytes. A
// non-empty string from commit() is the failure reason.
void settle(const fs::path& file, os::ReplacementFile& replacement) {
    const std::string why = replacement.commit();
    if (!why.empty()) give_up(file, why);
}

// Uses the same 30/59/11 weights as PageCanvas::fill_rect, compared with 128 · 100 to avoid a
// division. {200,100,0} scores 11900 < 12800, so it counts as dark.
bool is_dark(const uint8_t* pixel, int channels) {
    if (channels == 1) return pixel[0] < 128;
    return pixel[0] * 30 + pixel[1] * 59 + pixel[2] * 11 < 128 * 100;
}

// manager must stay the first member: libjpeg hands back only &manager as info->err, and
// jpeg_failed casts that pointer to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's error_exit, which by default ends the process. It formats the message into
// the struct, then jumps back to the setjmp in write_jpeg, which turns it into an exception.
void jpeg_failed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Appends the lowest byte first, as BMP headers need: 0x12345678 with 4 bytes gives 78 56 34 12.
void put_le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// Each canvas becomes one TIFF directory, with its tags set before its scanlines.
// TIFFWriteDirectory ends that page and starts the next.
void write_tiff_g4(const fs::path& file, const std::vector<PageCanvas>& pages, int dpi) {
    os::ReplacementFile replacement(file.string());
    TIFF* tif = TIFFOpen(temporary_for(file, replacement).c_str(), "w");
    if (!tif) give_up(file, "libtiff cannot create it");
    const uint16_t count = static_cast<uint16_t>(pages.size());
    for (uint16_t n = 0; n < count; ++n) {
        const PageCanvas& page = pages[n];
        const uint32_t width = static_cast<uint32_t>(page.width());
        const uint32_t height = static_cast<uint32_t>(page.height());
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        // With MINISWHITE a 1 bit is black. Each row is zeroed first, so any pixel not found dark
        // stays white.
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // The whole page goes in one strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        // Page numbers are counted from 0, each paired with the total page count.
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, n, count);
        TIFFSetField(tif, TIFFTAG_SOFTWARE, "corv_samplegen");
        // One bit per pixel, rounded up to whole bytes: a width of 10 needs 2 bytes.
        std::vector<uint8_t> line((width + 7) / 8);
        for (uint32_t y = 0; y < height; ++y) {
            std::fill(line.begin(), line.end(), 0);
            const uint8_t* pixels = page.row(static_cast<int>(y));
            const int channels = page.channels();
            for (uint32_t x = 0; x < width; ++x)
                if (is_dark(pixels + channels * x, channels))
                    line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            if (TIFFWriteScanline(tif, line.data(), y, 0) < 0) {
                // The TIFF handle is closed before the throw, so the library releases its file
                // either way.
                TIFFClose(tif);
                give_up(file, "libtiff cannot write page " + std::to_string(n + 1));
            }
        }
        if (!TIFFWriteDirectory(tif)) {
            TIFFClose(tif);
            give_up(file, "libtiff cannot finish page " + std::to_string(n + 1));
        }
    }
    // Closing flushes the last directory. Only after that may the temporary replace the target.
    TIFFClose(tif);
    settle(file, replacement);
}

void write_jpeg(const fs::path& file, const PageCanvas& picture, int quality, int dpi) {
    os::ReplacementFile replacement(file.string());
    FILE* out = std::fopen(temporary_for(file, replacement).c_str(), "wb");
    if (!out) give_up(file, "cannot create it");
    // Zero-initialised, so the jump handler below can destroy the compressor even if
    // jpeg_create_compress never ran.
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_failed;
    // Must be set before the first libjpeg call that can fail. Every later libjpeg error comes
    // back here with a non-zero value: the compressor is destroyed, the file closed, and the
    // message thrown.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(out);
        give_up(file, errors.message);
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(picture.width());
    info.image_height = static_cast<JDIMENSION>(picture.height());
    info.input_components = picture.channels();
    // Grey canvases are written as one-component JPEGs. jpeg_set_defaults reads in_color_space, so
    // it must be set first.
    info.in_color_space = picture.channels() == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&info, quality, TRUE);
    info.density_unit = 1;  // dots per inch
    info.X_density = static_cast<UINT16>(dpi);
    info.Y_density = static_cast<UINT16>(dpi);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row pointer, hence the const_cast. Rows are passed one at a
        // time, straight from the canvas buffer.
        JSAMPROW row = const_cast<JSAMPROW>(picture.row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // fclose flushes buffered data, so a full disk may first show up here.
    if (std::fclose(out) != 0) give_up(file, "cannot finish it");
    settle(file, replacement);
}

void write_bmp(const fs::path& file, const PageCanvas& picture) {
    // Grey canvases are refused because the loop below reads three bytes per pixel.
    if (picture.channels() != 3) give_up(file, "a bitmap is written from an RGB picture");
    const uint32_t width = static_cast<uint32_t>(picture.width());
    const uint32_t height = static_cast<uint32_t>(picture.height());
    // Rows are padded to a multiple of 4 bytes: a width of 10 needs 30 bytes and is stored in 32.
    const uint32_t stride = (width * 3 + 3) / 4 * 4;
    const uint32_t data_size = stride * height;
    std::string out;
    out += "BM";
    put_le(out, 54 + data_size, 4);
    put_le(out, 0, 4);
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    put_le(out, 54, 4);
    put_le(out, 40, 4);  // BITMAPINFOHEADER
    put_le(out, width, 4);
    put_le(out, height, 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    put_le(out, 0, 4);  // no compression
    put_le(out, data_size, 4);
    put_le(out, 2835, 4);  // 72 dpi
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    // A positive height in the header means bottom-up rows, so the last canvas row goes first.
    // Each pixel is stored as blue, green, red.
    for (uint32_t y = height; y-- > 0;) {  // bottom row first
        const uint8_t* rgb = picture.row(static_cast<int>(y));
        for (uint32_t x = 0; x < width; ++x) {
            out += static_cast<char>(rgb[3 * x + 2]);
            out += static_cast<char>(rgb[3 * x + 1]);
            out += static_cast<char>(rgb[3 * x]);
        }
        out.append(stride - width * 3, '\0');
    }
    // The whole bitmap is built in memory and written once through the text-file path; std::string
    // carries binary bytes as well.
    write_text_file(file, out);
}

void write_text_file(const fs::path& file, const std::string& text) {
    // On failure, the message comes from whatever errno holds after write_whole_file returns.
    if (!os::write_whole_file(file.string(), text)) give_up(file, std::strerror(errno));
}

}  // namespace samples::generator
