// The file formats a page can be read from and written in.
#pragma once

#include <string_view>

namespace imaging {

enum class Format {
  Unknown,   // not recognised; as a save format: the format the page was read from
  Bmp,
  Jpeg,
  Png,
  Tiff,
  Jp2,       // JPEG 2000 in its JP2 file box
  J2k,       // JPEG 2000 bare code stream
};

// "JPEG", "TIFF", ...: the name used in messages.
std::string_view format_name(Format format);

// The format whose signature the first bytes of a file carry; Unknown when none does.
Format format_from_signature(std::string_view first_bytes);

}  // namespace imaging
