// Opening TIFF files with their own error and warning handlers, so that libtiff's messages
// become the error text of this page instead of lines on stderr.
#pragma once

#include <tiffio.h>

#include <string>

#include "imaging/tiff_open.h"

namespace imaging::detail {

struct TiffMessages final : TiffMessageSink {
  std::string error;          // the first error libtiff reported
  std::string lost_data;      // a warning that means decoded data is missing (early end)

  void tiff_message(bool is_error, const char* module, const char* text) override;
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
