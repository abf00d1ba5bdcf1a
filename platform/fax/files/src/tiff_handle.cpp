#include "tiff_handle.h"

namespace fax::detail {

void TiffHandle::tiff_message(bool is_error, const char*, const char* text) {
    if (is_error && error_.empty()) error_ = text;
}

bool TiffHandle::open(const std::string& path, const char* mode) {
    close();
    error_.clear();
    // A damaged file can declare strips of gigabytes (thousands of samples a pixel, say);
    // libtiff then refuses to allocate them, and the page is reported as damaged.
    const imaging::TiffOpenOptions options(*this, kMaxSingleAllocation);
    std::string why;
    tif_ = imaging::open_tiff(path, mode, options, why);
    if (!tif_ && !why.empty()) error_ = why;
    return tif_ != nullptr;
}

void TiffHandle::close() {
    if (tif_) TIFFClose(tif_);
    tif_ = nullptr;
}

std::string TiffHandle::describe(const std::string& path, const std::string& what) const {
    std::string text = path + ": " + what;
    if (!error_.empty()) text += " (" + error_ + ")";
    return text;
}

} // namespace fax::detail
