#include "tiff_support.h"

#include "input_file.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace imaging::detail {

namespace {

std::string format_message(const char* module, const char* fmt, va_list ap) {
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, ap);
  return text;
}

int on_error(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* messages = static_cast<TiffMessages*>(user);
  if (messages->error.empty()) messages->error = format_message(module, fmt, ap);
  return 1;
}

int on_warning(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* messages = static_cast<TiffMessages*>(user);
  std::string text = format_message(module, fmt, ap);
  // A codec that runs out of data fills the rest of the page and only warns; a save would then
  // make the loss permanent, so that counts as an error.
  if (messages->lost_data.empty() && text.find("remature") != std::string::npos) {
    messages->lost_data = text;
  }
  return 1;
}

}  // namespace

TIFF* open_tiff(const std::string& path, const char* mode, TiffMessages& messages) {
  int fd = -1;
  if (mode[0] == 'r') {
    fd = open_input_descriptor(path, messages.error);
    if (fd < 0) return nullptr;
  }
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) {
    if (fd >= 0) ::close(fd);
    messages.error = "out of memory";
    return nullptr;
  }
  TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &messages);
  // libtiff sizes its buffers from the tags; a page of many wide samples could make it ask for
  // gigabytes. The largest page (200 megapixels in RGBA, 800 MB) needs far less than this.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t{2} << 30);
  TIFF* tiff = fd >= 0 ? TIFFFdOpenExt(fd, path.c_str(), mode, options) : TIFFOpenExt(path.c_str(), mode, options);
  TIFFOpenOptionsFree(options);
  if (tiff == nullptr && fd >= 0) ::close(fd);  // libtiff closes the descriptor only once it has opened
  if (tiff == nullptr && messages.error.empty()) messages.error = "not a valid TIFF file";
  return tiff;
}

}  // namespace imaging::detail
