/*
 * Sends each libtiff handle's errors and warnings to the caller's TiffMessageSink and can cap its
 * single allocations, through options built once and passed to open_tiff. For a read, the path
 * goes through the regular-file check and libtiff gets the open descriptor; any other mode lets
 * libtiff open the path itself. The options keep the sink only as a pointer, so the sink must
 * outlive every handle opened with them.
 */
#include "imaging/tiff_open.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "os/whole_file.h"

namespace imaging {

namespace {

// vsnprintf cuts messages longer than 1023 bytes, and a null module reaches the sink as an empty
// string.
int forward(bool is_error, void* user_data, const char* module, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  static_cast<TiffMessageSink*>(user_data)->tiff_message(is_error, module != nullptr ? module : "", text);
  return 1;  // handled here: libtiff's default handler would print to the terminal
}

int on_error(TIFF*, void* user_data, const char* module, const char* format, va_list args) {
  return forward(true, user_data, module, format, args);
}

int on_warning(TIFF*, void* user_data, const char* module, const char* format, va_list args) {
  return forward(false, user_data, module, format, args);
}

}  // namespace

TiffOpenOptions::TiffOpenOptions(TiffMessageSink& sink, tmsize_t max_single_allocation)
    : options_(TIFFOpenOptionsAlloc()) {
  if (options_ == nullptr) return;
  TIFFOpenOptionsSetErrorHandlerExtR(options_, on_error, &sink);
  TIFFOpenOptionsSetWarningHandlerExtR(options_, on_warning, &sink);
  // Zero or a negative cap leaves libtiff's default limit in place.
  if (max_single_allocation > 0) TIFFOpenOptionsSetMaxSingleMemAlloc(options_, max_single_allocation);
}

TiffOpenOptions::~TiffOpenOptions() {
  if (options_ != nullptr) TIFFOpenOptionsFree(options_);
}

TIFF* open_tiff(const std::string& path, const char* mode, const TiffOpenOptions& options, std::string& why) {
  // Cleared first, so an empty why after nullptr can only mean that libtiff refused the file.
  why.clear();
  if (options.get() == nullptr) {
    why = "out of memory";
    return nullptr;
  }
  // Any mode not starting with 'r' skips the regular-file check and is opened by path.
  if (mode[0] != 'r') return TIFFOpenExt(path.c_str(), mode, options.get());
  const os::RegularFileOpen opened = os::open_regular_file(path);
  switch (opened.status) {
    case os::RegularFileOpen::Status::Opened: break;
    case os::RegularFileOpen::Status::NotRegular: why = "it is not a regular file"; return nullptr;
    case os::RegularFileOpen::Status::NotFound:
    case os::RegularFileOpen::Status::Unreadable: why = std::strerror(opened.error); return nullptr;
  }
  TIFF* tiff = TIFFFdOpenExt(opened.fd, path.c_str(), mode, options.get());
  if (tiff == nullptr) ::close(opened.fd);  // libtiff closes the descriptor only once it has opened
  return tiff;
}

}  // namespace imaging
