// Opening TIFF files with their own error and warning handlers, so that libtiff's messages
// become the error text of this page instead of lines on stderr.
#pragma once

#include <tiffio.h>

#include <string>

namespace imaging::detail {

struct TiffMessages {
  std::string error;          // the first error libtiff reported
  std::string lost_data;      // a warning that means decoded data is missing (early end)
};

// nullptr when the file cannot be opened; messages.error then says why.
TIFF* open_tiff(const std::string& path, const char* mode, TiffMessages& messages);

struct TiffCloser {
  TIFF* tiff;
  ~TiffCloser() {
    if (tiff) TIFFClose(tiff);
  }
};

}  // namespace imaging::detail
