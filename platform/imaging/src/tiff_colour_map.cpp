/*
 * Reads a TIFF colour map of 2^bits entries into opaque palette colours, and gives an empty
 * palette when there is none. If every value fits in 8 bits the values are taken as they are;
 * otherwise each one is shifted right by 8, so 65535 becomes 255.
 */
#include "imaging/tiff_colour_map.h"

#include <tiffio.h>

namespace imaging {

std::vector<Rgba> tiff_colour_map(TIFF* tif, int bits) {
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  std::vector<Rgba> palette;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return palette;
  const int entries = 1 << bits;
  bool eight_bit = true;
  for (int i = 0; i < entries; ++i) {
    if (red[i] > 255 || green[i] > 255 || blue[i] > 255) eight_bit = false;
  }
  const int shift = eight_bit ? 0 : 8;
  for (int i = 0; i < entries; ++i) {
    palette.push_back(Rgba{static_cast<std::uint8_t>(red[i] >> shift),
                           static_cast<std::uint8_t>(green[i] >> shift),
                           static_cast<std::uint8_t>(blue[i] >> shift), 255});
  }
  return palette;
}

}  // namespace imaging
