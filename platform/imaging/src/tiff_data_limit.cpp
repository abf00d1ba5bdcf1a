#include "imaging/tiff_data_limit.h"

#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>

namespace imaging {

std::uint64_t most_decoded_bytes_per_stored_byte(std::uint16_t compression, std::uint64_t row_bytes) {
  switch (compression) {
    case COMPRESSION_NONE: return 2;
    case COMPRESSION_PACKBITS: return 2 * 64;  // two bytes repeat one byte 128 times
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return 2 * 8 * std::max<std::uint64_t>(row_bytes, 1);  // a row takes a bit at least
    case COMPRESSION_LZW: return 2 * 2560;  // a 12-bit code stands for at most some 3,840 bytes
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 2 * 1032;  // deflate's own limit
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return 2 * 1024;  // a 16 x 16 block of RGB takes six bits at least
    default: return 0;  // JBIG, LZMA, ZSTD, WebP ...: arithmetic and entropy codings with no fixed bound
  }
}

namespace {

// For codings without a bound of their own: far more than a blank page at 600 dpi needs.
constexpr std::uint64_t kMostDecodedPerStoredByte = std::uint64_t{1} << 16;

std::uint64_t times(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

std::string megabytes(std::uint64_t bytes) { return std::to_string((bytes + (1 << 19)) >> 20) + " MB"; }

}  // namespace

std::string tiff_page_data_fault(TIFF* tif) {
  std::uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, samples = 1;
  std::uint32_t height = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);

  const std::uint64_t row_bytes = TIFFScanlineSize64(tif);
  const std::uint64_t decoded =
      TIFFIsTiled(tif) ? times(TIFFTileSize64(tif), TIFFNumberOfTiles(tif))
                       : times(times(row_bytes, height), planar == PLANARCONFIG_SEPARATE ? samples : 1);
  if (decoded <= kAlwaysDecodableBytes) return {};

  // The bytes each strip or tile really has in the file: a count beyond its end holds nothing.
  std::uint64_t file_size = UINT64_MAX;
  struct stat info {};
  if (TIFFFileno(tif) >= 0 && ::fstat(TIFFFileno(tif), &info) == 0) file_size = static_cast<std::uint64_t>(info.st_size);
  const std::uint32_t pieces = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  std::uint64_t stored = 0;
  for (std::uint32_t i = 0; i < pieces; ++i) {
    const std::uint64_t offset = TIFFGetStrileOffset(tif, i), count = TIFFGetStrileByteCount(tif, i);
    if (offset < file_size) stored += std::min(count, file_size - offset);
  }

  std::uint64_t per_byte = most_decoded_bytes_per_stored_byte(compression, row_bytes);
  if (per_byte == 0) per_byte = kMostDecodedPerStoredByte;
  if (stored > 0 && decoded / per_byte <= stored) return {};
  return "the page claims " + megabytes(decoded) + " of pixels, far more than its " + std::to_string(stored) +
         " bytes of coded data can hold";
}

}  // namespace imaging
