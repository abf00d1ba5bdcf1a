#include "tiff_handle.h"

#include "os/whole_file.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace fax::detail {

int TiffHandle::on_error(TIFF*, void* self, const char*, const char* fmt, va_list ap) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    auto* handle = static_cast<TiffHandle*>(self);
    if (handle->error_.empty()) handle->error_ = text;
    return 1;
}

bool TiffHandle::open(const std::string& path, const char* mode) {
    close();
    error_.clear();
    // A file to read may come from anywhere: only a regular file is opened, so that a named
    // pipe or a device in its place cannot hold the reader.
    int fd = -1;
    if (mode[0] == 'r') {
        const os::RegularFileOpen opened = os::open_regular_file(path);
        if (opened.status != os::RegularFileOpen::Status::Opened) {
            error_ = opened.status == os::RegularFileOpen::Status::NotRegular ? "not a regular file"
                                                                              : std::strerror(opened.error);
            return false;
        }
        fd = opened.fd;
    }
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffHandle::on_error, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &TiffHandle::on_warning, this);
    // A damaged file can declare strips of gigabytes (thousands of samples a pixel, say);
    // libtiff then refuses to allocate them, and the page is reported as damaged.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
    tif_ = fd >= 0 ? TIFFFdOpenExt(fd, path.c_str(), mode, options) : TIFFOpenExt(path.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    if (!tif_ && fd >= 0) ::close(fd); // libtiff closes the descriptor only once it has opened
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
