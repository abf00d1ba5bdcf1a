/*
 * Maps a format to its display name and guesses a format from the first bytes of a file.
 * format_from_signature compares fixed leading byte signatures in order and returns the first
 * match, or Unknown; format_name gives the text that load errors quote.
 */
#include "imaging/format.h"

#include <cstring>

namespace imaging {

std::string_view format_name(Format format) {
  switch (format) {
    case Format::Bmp: return "BMP";
    case Format::Jpeg: return "JPEG";
    case Format::Png: return "PNG";
    case Format::Tiff: return "TIFF";
    case Format::Jp2: return "JPEG 2000";
    case Format::J2k: return "JPEG 2000 code stream";
    case Format::Unknown: break;
  }
  return "unknown";
}

// Each signature needs the buffer to hold all of its bytes, so a 2-byte buffer can match only the
// last, 2-byte test; a buffer of 12 bytes covers the longest one.
Format format_from_signature(std::string_view b) {
  auto starts = [&](const char* magic, std::size_t n) {
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
  };
  if (starts("\xFF\xD8\xFF", 3)) return Format::Jpeg;
  if (starts("\x89PNG\r\n\x1A\n", 8)) return Format::Png;
  if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4)) {
    return Format::Tiff;
  }
  if (starts("\0\0\0\x0CjP  \r\n\x87\n", 12)) return Format::Jp2;
  if (starts("\xFF\x4F\xFF\x51", 4)) return Format::J2k;
  if (starts("BM", 2)) return Format::Bmp;
  return Format::Unknown;
}

}  // namespace imaging
