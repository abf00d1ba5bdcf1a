// Reads a copied page back through libtiff's decoders and compares it with its source. A raw
// copy is only as good as the tags that tell a decoder how to read it (byte order, a codec's
// own parameters, tables); decoding both is the one check that covers them all.
#include "tiff_page_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace corvmain {
namespace {

// Rows decoded from the first stored unit: a multiple of every chroma subsampling.
constexpr std::uint32_t rows_compared = 16;

template <typename Value>
bool same_value(TIFF* source, TIFF* copy, ttag_t tag) {
  Value a{};
  Value b{};
  const int source_has = TIFFGetFieldDefaulted(source, tag, &a);
  const int copy_has = TIFFGetFieldDefaulted(copy, tag, &b);
  return source_has == copy_has && a == b;
}

// The values that decide how decoded bytes are laid out and read as samples.
bool same_layout(TIFF* source, TIFF* copy) {
  if (TIFFIsTiled(source) != TIFFIsTiled(copy)) return false;
  for (const ttag_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_ROWSPERSTRIP}) {
    if (!same_value<std::uint32_t>(source, copy, tag)) return false;
  }
  if (TIFFIsTiled(source)) {
    for (const ttag_t tag : {TIFFTAG_TILEWIDTH, TIFFTAG_TILELENGTH}) {
      if (!same_value<std::uint32_t>(source, copy, tag)) return false;
    }
  }
  for (const ttag_t tag : {TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_PLANARCONFIG,
                           TIFFTAG_SAMPLEFORMAT, TIFFTAG_PHOTOMETRIC, TIFFTAG_COMPRESSION}) {
    if (!same_value<std::uint16_t>(source, copy, tag)) return false;
  }
  return true;
}

struct FreeWithLibtiff {
  void operator()(std::uint8_t* p) const { _TIFFfree(p); }
};
using LibtiffBuffer = std::unique_ptr<std::uint8_t, FreeWithLibtiff>;

LibtiffBuffer allocate(tmsize_t size) {
  return LibtiffBuffer(static_cast<std::uint8_t*>(_TIFFmalloc(size)));
}

// At most this many decoded bytes are compared: a damaged page may declare rows of gigabytes.
constexpr tmsize_t most_bytes_compared = tmsize_t{1} << 20;

tmsize_t rows_size(TIFF* tif, std::uint32_t rows) {
  return TIFFIsTiled(tif) ? TIFFVTileSize(tif, rows) : TIFFVStripSize(tif, rows);
}

// Bytes that the first rows of a strip or tile decode to: rows_compared rows, fewer where
// they would be more than most_bytes_compared, and only the start of the first row where
// that alone is more.
tmsize_t first_rows_size(TIFF* tif) {
  std::uint32_t rows = 0;
  if (TIFFIsTiled(tif)) {
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
    rows = std::min(rows, rows_compared);
  } else {
    std::uint32_t height = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    rows = std::min({rows, height, rows_compared});
  }
  const tmsize_t size = rows_size(tif, rows);
  if (size <= most_bytes_compared) return size;
  const tmsize_t row = rows_size(tif, 1);
  if (row <= 0 || row > most_bytes_compared) return most_bytes_compared;
  std::uint32_t fit = static_cast<std::uint32_t>(most_bytes_compared / row);
  if (fit >= 4) fit &= ~3u;  // whole chroma subsampling blocks
  return rows_size(tif, fit);
}


}  // namespace

bool decodes_alike(TIFF* source, TIFF* copy) {
  if (!same_layout(source, copy)) return false;
  const bool tiled = TIFFIsTiled(source) != 0;
  const std::uint32_t count = tiled ? TIFFNumberOfTiles(source) : TIFFNumberOfStrips(source);
  if (count != (tiled ? TIFFNumberOfTiles(copy) : TIFFNumberOfStrips(copy))) return false;

  std::uint32_t first_stored = count;
  for (std::uint32_t unit = 0; unit < count; ++unit) {
    // A unit never written holds no bytes; its copy must hold none either.
    const bool source_empty = TIFFGetStrileByteCount(source, unit) == 0;
    if (source_empty != (TIFFGetStrileByteCount(copy, unit) == 0)) return false;
    if (!source_empty && first_stored == count) first_stored = unit;
  }
  if (first_stored == count) return true;  // nothing stored, nothing to decode

  const tmsize_t size = first_rows_size(source);
  if (size <= 0 || size != first_rows_size(copy)) return false;
  const LibtiffBuffer expected = allocate(size);
  const LibtiffBuffer actual = allocate(size);
  if (expected == nullptr || actual == nullptr) return false;
  // A decoder may report the whole size read and leave part of it unwritten (libtiff does so
  // for raw YCbCr JPEG strips): both start alike, so that only decoded bytes can differ and
  // the result does not depend on what the memory held before.
  std::memset(expected.get(), 0, static_cast<std::size_t>(size));
  std::memset(actual.get(), 0, static_cast<std::size_t>(size));
  const auto decode = tiled ? TIFFReadEncodedTile : TIFFReadEncodedStrip;
  const tmsize_t want = decode(source, first_stored, expected.get(), size);
  if (want <= 0) return false;
  const tmsize_t got = decode(copy, first_stored, actual.get(), size);
  return got == want &&
         std::memcmp(expected.get(), actual.get(), static_cast<std::size_t>(want)) == 0;
}

}  // namespace corvmain
