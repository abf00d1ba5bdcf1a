// How much a TIFF page may decode to for the data it stores. A page claims its size in its tags
// and holds its pixels in compressed strips or tiles; every coding packs only so many pixels
// into a byte, so a page that claims far more than its stored bytes can hold (a file of a few
// hundred bytes declaring hundreds of megabytes of samples) is damaged. It is refused from its
// tags, before anything is decoded, by every reader of TIFF pages in the system.
#pragma once

#include <cstdint>
#include <string>

struct tiff;

namespace imaging {

// Below this a page is never refused for its size: it decodes in a moment whatever it claims.
inline constexpr std::uint64_t kAlwaysDecodableBytes = std::uint64_t{16} << 20;

// The most bytes one stored byte of a coding may decode to (a margin of two over what the
// coding can pack), for a page of `row_bytes` bytes a row; 0 for a coding without such a bound.
std::uint64_t most_decoded_bytes_per_stored_byte(std::uint16_t compression, std::uint64_t row_bytes);

// Empty when the current page (directory) of the open file may be decoded, else why not.
std::string tiff_page_data_fault(struct tiff* tif);

}  // namespace imaging
