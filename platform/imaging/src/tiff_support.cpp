#include "tiff_support.h"

namespace imaging::detail {

void TiffMessages::tiff_message(bool is_error, const char*, const char* text) {
  if (is_error) {
    if (error.empty()) error = text;
    return;
  }
  // A codec that runs out of data fills the rest of the page and only warns; a save would then
  // make the loss permanent, so that counts as an error.
  if (lost_data.empty() && std::string(text).find("remature") != std::string::npos) lost_data = text;
}

TIFF* open_tiff(const std::string& path, const char* mode, TiffMessages& messages) {
  // libtiff sizes its buffers from the tags; a page of many wide samples could make it ask for
  // gigabytes. The largest page (200 megapixels in RGBA, 800 MB) needs far less than this.
  const TiffOpenOptions options(messages, tmsize_t{2} << 30);
  std::string why;
  TIFF* tiff = imaging::open_tiff(path, mode, options, why);
  if (tiff == nullptr && messages.error.empty()) messages.error = why.empty() ? "not a valid TIFF file" : why;
  return tiff;
}

}  // namespace imaging::detail
