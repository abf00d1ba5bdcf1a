#include "fax/engine/cut_reception.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

namespace fax {

namespace {

// libtiff's complaints about the file, kept instead of printed.
struct Complaints {
    bool error = false;
    bool lost_data = false; // a page's coded rows end before the page does
};

int on_error(TIFF*, void* user, const char*, const char*, va_list) {
    static_cast<Complaints*>(user)->error = true;
    return 1;
}

int on_warning(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    char text[256];
    std::vsnprintf(text, sizeof text, fmt, ap);
    if (std::string(text).find("remature") != std::string::npos) static_cast<Complaints*>(user)->lost_data = true;
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr open_tiff(const std::string& path, const char* mode, Complaints& complaints) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &complaints);
    TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &complaints);
    TIFF* t = TIFFOpenExt(path.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    return TiffPtr(t);
}

// The current page is a bilevel fax page whose every strip decodes to its rows.
bool page_is_whole(TIFF* t, Complaints& complaints) {
    uint32_t width = 0, length = 0;
    uint16_t bits = 1, samples = 1;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &length) ||
        width == 0 || length == 0)
        return false;
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (bits != 1 || samples != 1 || TIFFIsTiled(t)) return false;
    const tmsize_t strip_size = TIFFStripSize(t);
    if (strip_size <= 0) return false;
    std::vector<unsigned char> strip(static_cast<std::size_t>(strip_size));
    complaints = {};
    for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s)
        if (TIFFReadEncodedStrip(t, s, strip.data(), strip_size) < 0 || complaints.error || complaints.lost_data)
            return false;
    return true;
}

template <typename T>
void copy_field(TIFF* in, TIFF* out, uint32_t tag) {
    T value{};
    if (TIFFGetField(in, tag, &value)) TIFFSetField(out, tag, value);
}

// Copies the first `pages` pages of `in` into a new file at `path`, their coded strips as they
// stand; false when any step fails (the partial file is removed).
bool copy_pages(TIFF* in, int pages, const std::string& path) {
    Complaints complaints;
    TiffPtr out = open_tiff(path, "w", complaints);
    if (!out) return false;
    bool ok = true;
    for (int p = 0; p < pages && ok; ++p) {
        ok = TIFFSetDirectory(in, static_cast<tdir_t>(p)) != 0;
        if (!ok) break;
        TIFF* o = out.get();
        for (uint32_t tag : {TIFFTAG_SUBFILETYPE, TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_ROWSPERSTRIP})
            copy_field<uint32_t>(in, o, tag);
        for (uint32_t tag : {TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_COMPRESSION, TIFFTAG_PHOTOMETRIC,
                             TIFFTAG_FILLORDER, TIFFTAG_RESOLUTIONUNIT, TIFFTAG_ORIENTATION, TIFFTAG_CLEANFAXDATA})
            copy_field<uint16_t>(in, o, tag);
        // The coding's own fields exist only once the compression is set: set before it, the
        // options of two-dimensional coding were dropped and the rows read as one-dimensional.
        for (uint32_t tag : {TIFFTAG_GROUP3OPTIONS, TIFFTAG_GROUP4OPTIONS}) copy_field<uint32_t>(in, o, tag);
        for (uint32_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION}) copy_field<float>(in, o, tag);
        for (uint32_t tag : {TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_SOFTWARE, TIFFTAG_MAKE, TIFFTAG_MODEL,
                             TIFFTAG_DATETIME, TIFFTAG_HOSTCOMPUTER})
            copy_field<char*>(in, o, tag);
        TIFFSetField(o, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(p), static_cast<uint16_t>(pages));
        std::vector<unsigned char> raw;
        for (uint32_t s = 0; s < TIFFNumberOfStrips(in) && ok; ++s) {
            const uint64_t size = TIFFGetStrileByteCount(in, s);
            raw.resize(static_cast<std::size_t>(size));
            ok = TIFFReadRawStrip(in, s, raw.data(), static_cast<tmsize_t>(size)) == static_cast<tmsize_t>(size) &&
                 TIFFWriteRawStrip(o, s, raw.data(), static_cast<tmsize_t>(size)) == static_cast<tmsize_t>(size);
        }
        ok = ok && TIFFWriteDirectory(o);
    }
    out.reset();
    if (!ok) std::remove(path.c_str());
    return ok;
}

} // namespace

CutReception keep_whole_pages(const std::string& path, const std::string& scratch) {
    CutReception kept;
    Complaints complaints;
    TiffPtr in = open_tiff(path, "r", complaints);
    if (!in) return kept;
    bool damaged_after = false;
    for (;;) {
        if (!page_is_whole(in.get(), complaints)) {
            damaged_after = true;
            break;
        }
        ++kept.pages;
        complaints = {};
        if (!TIFFReadDirectory(in.get())) {
            damaged_after = complaints.error; // the chain points at a directory never written whole
            break;
        }
    }
    if (kept.pages == 0) return kept;
    char* description = nullptr;
    if (TIFFSetDirectory(in.get(), 0) && TIFFGetField(in.get(), TIFFTAG_IMAGEDESCRIPTION, &description) && description)
        kept.remote_id = description;
    // When the whole pages cannot be written anew the file stays as it is: its pages read
    // all the same, and nothing of them is lost.
    if (damaged_after && (!copy_pages(in.get(), kept.pages, scratch) || std::rename(scratch.c_str(), path.c_str()) != 0))
        std::remove(scratch.c_str());
    return kept;
}

} // namespace fax
