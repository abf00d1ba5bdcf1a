// Windows bitmaps, read and written here: 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed,
// with bit fields, or run-length encoded (RLE8, RLE4). Rows are read one at a time from the
// file so a page is not held twice.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "codecs.h"
#include "input_file.h"
#include "rows.h"

namespace imaging::detail {

namespace {

// Compression codes of the bitmap info header. 6 is the variant that also carries an alpha mask.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Little-endian reads. The top byte is widened first so that shifting it by 24 stays unsigned.
std::uint32_t u32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// One colour channel described by a bit mask of a 16- or 32-bit pixel.
struct Channel {
  // A mask of 0 leaves shift and bits at 0, and value() then gives 255, so a missing alpha channel
  // reads as opaque.
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  // Finds the lowest set bit and counts the set bits that follow. For 0x7C00 this gives shift 10
  // and bits 5.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    while (((mask >> shift) & 1) == 0) ++shift;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
  }
  // Scales the channel to 8 bits. Wide channels keep their top 8 bits. Narrow ones are stretched,
  // for example a 5-bit value 31 gives 31*255/31 = 255 and 16 gives 131.
  std::uint8_t value(std::uint32_t pixel) const {
    if (bits == 0) return 255;
    std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
    return static_cast<std::uint8_t>(v * 255 / ((1u << bits) - 1));
  }
};

// Closes the stream on every early return of the reader and the writer.
struct File {
  std::FILE* f;
  ~File() {
    if (f) std::fclose(f);
  }
};

bool read_exact(std::FILE* f, void* buffer, std::size_t n) { return std::fread(buffer, 1, n, f) == n; }

// Run-length encoded indices (4 or 8 bits) into an 8-bit index page, bottom row first.
std::string decode_rle(const std::vector<std::uint8_t>& data, bool four_bits, Page& page) {
  // Zeroed first, so pixels a delta or an early end of line skips over stay at index 0.
  for (int y = 0; y < page.height; ++y) std::memset(page.row(y), 0, page.stride);
  std::size_t i = 0;
  int x = 0, line = 0;  // line counts from the bottom
  auto put = [&](std::uint8_t index) {
    // Clipped: runs past the row's end or above the top row are counted but not stored.
    if (x < page.width && line < page.height) page.row(page.height - 1 - line)[x] = index;
    ++x;
  };
  while (i + 1 < data.size()) {
    const std::uint8_t count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) {
        // In 4-bit runs the pixels alternate between the byte's high and low nibbles.
        put(four_bits ? static_cast<std::uint8_t>(k % 2 == 0 ? value >> 4 : value & 15) : value);
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++line;
    } else if (value == 1) {  // end of bitmap
      return {};
    } else if (value == 2) {  // delta
      // A delta without its two bytes ends the loop and reports the data as cut off.
      if (i + 1 >= data.size()) break;
      x += data[i];
      line += data[i + 1];
      i += 2;
    } else {  // literal run
      // A 4-bit literal of 5 pixels takes 3 bytes.
      const std::size_t bytes = four_bits ? (value + 1) / 2 : value;
      if (i + bytes > data.size()) break;
      for (int k = 0; k < value; ++k) {
        const std::uint8_t b = data[i + (four_bits ? k / 2 : k)];
        put(four_bits ? static_cast<std::uint8_t>(k % 2 == 0 ? b >> 4 : b & 15) : b);
      }
      // Each run is padded to an even length. A 3-byte 8-bit literal advances i by 4, and the 3
      // bytes of a 5-pixel 4-bit literal also advance it by 4.
      i += (bytes + 1) & ~std::size_t{1};  // runs are padded to 16 bits
    }
    // Reaching the top row counts as complete even without the end-of-bitmap code.
    if (line >= page.height) return {};
  }
  return "the run-length data ends early";
}

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

}  // namespace

DecodeResult read_bmp(const std::string& path) {
  DecodeResult result;
  File file{open_input_file(path, result.error)};
  if (file.f == nullptr) return result;
  // The space holds the 14-byte file header and the largest info header accepted, 124 bytes.
  std::uint8_t head[14 + 124] = {};
  // The 18 bytes read here cover the file header and the info header's size field. The rest of the
  // info header is read once its size is known.
  if (!read_exact(file.f, head, 18)) {
    result.error = "the file header is cut off";
    return result;
  }
  const std::uint32_t data_offset = u32(head + 10);
  const std::uint32_t info_size = u32(head + 14);
  // Only these info header sizes are accepted. 12 is the old form, with 16-bit sizes and 3-byte
  // colour entries.
  if (info_size != 12 && info_size != 40 && info_size != 52 && info_size != 56 && info_size != 64 &&
      info_size != 108 && info_size != 124) {
    result.error = "unknown bitmap header size " + std::to_string(info_size);
    return result;
  }
  if (!read_exact(file.f, head + 18, info_size - 4)) {
    result.error = "the bitmap header is cut off";
    return result;
  }
  const std::uint8_t* info = head + 14;
  std::int64_t width, height;
  int bpp;
  std::uint32_t compression = kRgb, colours_used = 0, ppm_x = 0, ppm_y = 0;
  if (info_size == 12) {
    width = u16(info + 4);
    height = u16(info + 6);
    bpp = u16(info + 10);
  } else {
    width = static_cast<std::int32_t>(u32(info + 4));
    height = static_cast<std::int32_t>(u32(info + 8));
    bpp = u16(info + 14);
    compression = u32(info + 16);
    ppm_x = u32(info + 24);
    ppm_y = u32(info + 28);
    colours_used = u32(info + 32);
  }
  // A negative height marks rows stored top row first.
  const bool top_down = height < 0;
  height = std::abs(height);
  if (width <= 0 || height <= 0) {
    result.error = "the bitmap has no pixels";
    return result;
  }
  result.error = check_page_size(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  if (!result.error.empty()) return result;

  std::uint32_t masks[4] = {0, 0, 0, 0};
  const bool bit_fields = compression == kBitFields || compression == kAlphaBitFields;
  if (bit_fields) {
    // Masks inside the info header take the 4-byte fields from offset 40 that fit. A 52-byte
    // header holds three masks and a 56-byte one holds four.
    if (info_size >= 52) {
      for (int k = 0; k < 4 && 40 + 4 * k + 4 <= static_cast<int>(info_size); ++k) {
        masks[k] = u32(info + 40 + 4 * k);
      }
    } else {
      const int count = compression == kAlphaBitFields ? 4 : 3;
      std::uint8_t extra[16];
      if (!read_exact(file.f, extra, 4u * count)) {
        result.error = "the colour masks are cut off";
        return result;
      }
      for (int k = 0; k < count; ++k) masks[k] = u32(extra + 4 * k);
    }
  } else if (bpp == 16) {
    // Without bit fields, 16-bit pixels use 5 bits per channel and 32-bit pixels 8, with no alpha.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }

  const bool rle = compression == kRle8 || compression == kRle4;
  if (!(compression == kRgb || bit_fields || (compression == kRle8 && bpp == 8) ||
        (compression == kRle4 && bpp == 4))) {
    result.error = "unsupported bitmap compression " + std::to_string(compression);
    return result;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    result.error = "unsupported depth of " + std::to_string(bpp) + " bits a pixel";
    return result;
  }
  if (bit_fields && bpp != 16 && bpp != 32) {
    result.error = "bit fields need 16 or 32 bits a pixel";
    return result;
  }
  if (rle && top_down) {
    result.error = "a run-length encoded bitmap cannot be stored top-down";
    return result;
  }

  auto page = std::make_unique<Page>();
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  if (bpp <= 8) {
    // The colours-used count may shorten the table but never lengthen it past 2^bpp. The count 0
    // means the full table.
    const std::size_t entries = colours_used > 0 ? std::min<std::uint32_t>(colours_used, 1u << bpp) : 1u << bpp;
    const std::size_t entry_size = info_size == 12 ? 3 : 4;
    std::vector<std::uint8_t> table(entries * entry_size);
    if (!read_exact(file.f, table.data(), table.size())) {
      result.error = "the colour table is cut off";
      return result;
    }
    for (std::size_t k = 0; k < entries; ++k) {
      const std::uint8_t* e = table.data() + k * entry_size;
      page->palette.push_back(Rgba{e[2], e[1], e[0], 255});
    }
  }
  PixelFormat format;
  if (bpp == 1) {
    format = PixelFormat::Bilevel;
    while (page->palette.size() < 2) page->palette.push_back(kBlack);
  } else if (bpp <= 8) {
    // When the palette is a grey ramp, the indices stay as grey values and the palette is cleared.
    format = palette_is_grey_ramp(page->palette) ? PixelFormat::Grey : PixelFormat::Palette;
  } else {
    // Alpha is kept only when an alpha mask was given; without bit fields masks[3] is 0.
    format = masks[3] != 0 && (bit_fields || bpp == 32) ? PixelFormat::Rgba : PixelFormat::Rgb;
  }
  if (format == PixelFormat::Grey) page->palette.clear();
  // 16-, 24- and 32-bit files record 8. The writer picks 4 bits for a palette page only when this
  // is at most 4.
  page->stored_bits = std::min(bpp, 8);
  allocate_pixels(*page, w, h, format);
  if (ppm_x > 0 && ppm_y > 0) {
    // Pixels per metre to dots per inch: 11811 ppm gives about 300 dpi. A zero in either field
    // keeps the page without a resolution.
    page->x_dpi = ppm_x * 0.0254;
    page->y_dpi = ppm_y * 0.0254;
  }

  // An offset of 0 reads the pixels from where the header and palette end.
  if (data_offset != 0 && std::fseek(file.f, data_offset, SEEK_SET) != 0) {
    result.error = "the pixel data is missing";
    return result;
  }
  if (rle) {
    std::vector<std::uint8_t> data;
    // RLE data is read whole in 64 KiB chunks, since its runs do not map to fixed rows.
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.f)) > 0) data.insert(data.end(), chunk, chunk + n);
    result.error = decode_rle(data, compression == kRle4, *page);
    if (!result.error.empty()) return result;
    result.page = std::move(page);
    return result;
  }

  // Rows are padded to 4 bytes. A 10-pixel 24-bit row needs 30 bytes and is stored in 32.
  const std::size_t file_stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
  std::vector<std::uint8_t> line(file_stride);
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  for (int i = 0; i < h; ++i) {
    if (!read_exact(file.f, line.data(), file_stride)) {
      result.error = "the file ends before its last row";
      return result;
    }
    // Bottom-up files fill the page from its last row.
    std::uint8_t* out = page->row(top_down ? i : h - 1 - i);
    const std::uint8_t* in = line.data();
    switch (bpp) {
      case 1:
      // The file's 1-bit and 8-bit row layout is copied straight into the page row.
      case 8: std::memcpy(out, in, page->stride); break;
      case 4: unpack_samples(in, w, 4, out); break;
      case 24:
        for (int x = 0; x < w; ++x, in += 3, out += 3) {
          // The file stores blue, green, red; the page keeps red, green, blue.
          out[0] = in[2], out[1] = in[1], out[2] = in[0];
        }
        break;
      case 16:
      case 32: {
        const int step = bpp / 8;
        const bool with_alpha = format == PixelFormat::Rgba;
        for (int x = 0; x < w; ++x, in += step) {
          const std::uint32_t pixel = step == 2 ? u16(in) : u32(in);
          *out++ = red.value(pixel);
          *out++ = green.value(pixel);
          *out++ = blue.value(pixel);
          if (with_alpha) *out++ = alpha.value(pixel);
        }
        break;
      }
    }
  }
  result.page = std::move(page);
  return result;
}

std::string write_bmp(const Page& page, const std::string& path) {
  int bpp = 24;
  std::vector<Rgba> palette;
  switch (page.format) {
    case PixelFormat::Bilevel: bpp = 1, palette = page.palette; break;
    case PixelFormat::Palette:
      // A palette page that was read at 4 bits or fewer, with at most 16 entries, is written back
      // at 4 bits.
      bpp = page.stored_bits <= 4 && page.palette.size() <= 16 ? 4 : 8;
      palette = page.palette;
      break;
    case PixelFormat::Grey:
      bpp = 8;
      // Grey pages are written as 8-bit indices with a 256-entry grey palette, so each grey value
      // indexes its own colour.
      for (int v = 0; v < 256; ++v) {
        auto g = static_cast<std::uint8_t>(v);
        palette.push_back(Rgba{g, g, g, 255});
      }
      break;
    case PixelFormat::Rgb: bpp = 24; break;
    case PixelFormat::Rgba: bpp = 32; break;
  }
  const bool alpha = bpp == 32;
  // Pages with alpha get the 108-byte header, which has room for the four channel masks.
  const std::uint32_t info_size = alpha ? 108 : 40;
  const std::size_t file_stride = ((static_cast<std::size_t>(page.width) * bpp + 31) / 32) * 4;
  const std::uint64_t image_size = static_cast<std::uint64_t>(file_stride) * page.height;
  const std::uint32_t offset = 14 + info_size + 4 * static_cast<std::uint32_t>(palette.size());
  // The file size and image size fields are 32 bits, so a file that would not fit is refused
  // before anything is written.
  if (image_size + offset > 0xFFFFFFFFull) return "the page is too large for a bitmap file";

  std::vector<std::uint8_t> header;
  header.push_back('B');
  header.push_back('M');
  put_u32(header, static_cast<std::uint32_t>(offset + image_size));
  put_u32(header, 0);
  put_u32(header, offset);
  put_u32(header, info_size);
  put_u32(header, static_cast<std::uint32_t>(page.width));
  // A positive height marks rows bottom row first, which the loop below follows.
  put_u32(header, static_cast<std::uint32_t>(page.height));  // bottom row first
  put_u16(header, 1);
  put_u16(header, static_cast<std::uint32_t>(bpp));
  put_u32(header, alpha ? kBitFields : kRgb);
  put_u32(header, static_cast<std::uint32_t>(image_size));
  // Dots per inch back to pixels per metre. A page without a resolution writes 0.
  put_u32(header, static_cast<std::uint32_t>(std::lround(page.x_dpi / 0.0254)));
  put_u32(header, static_cast<std::uint32_t>(std::lround(page.y_dpi / 0.0254)));
  put_u32(header, static_cast<std::uint32_t>(palette.size()));
  put_u32(header, 0);
  if (alpha) {
    put_u32(header, 0x00FF0000);
    put_u32(header, 0x0000FF00);
    put_u32(header, 0x000000FF);
    put_u32(header, 0xFF000000);
    put_u32(header, 0x73524742);  // 'sRGB'
    // Pads the remaining fields of the 108-byte header with zeros.
    header.resize(14 + info_size, 0);
  }
  for (const Rgba& c : palette) {
    header.push_back(c.blue);
    header.push_back(c.green);
    header.push_back(c.red);
    header.push_back(0);
  }

  File file{std::fopen(path.c_str(), "wb")};
  if (file.f == nullptr) return std::strerror(errno);
  bool ok = std::fwrite(header.data(), 1, header.size(), file.f) == header.size();
  std::vector<std::uint8_t> line(file_stride, 0);
  for (int y = page.height - 1; ok && y >= 0; --y) {
    const std::uint8_t* in = page.row(y);
    std::uint8_t* out = line.data();
    switch (bpp) {
      case 1:
      case 8: std::memcpy(out, in, page.stride); break;
      case 4: pack_samples(in, page.width, 4, out); break;
      case 24:
        for (int x = 0; x < page.width; ++x, in += 3, out += 3) {
          out[0] = in[2], out[1] = in[1], out[2] = in[0];
        }
        break;
      case 32:
        for (int x = 0; x < page.width; ++x, in += 4, out += 4) {
          out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3];
        }
        break;
    }
    ok = std::fwrite(line.data(), 1, file_stride, file.f) == file_stride;
  }
  // The error of a failed write is kept before fclose can change errno.
  const int write_errno = errno;
  std::FILE* f = file.f;
  // Cleared so the destructor does not close the stream a second time, and so a failed close is
  // reported as an error.
  file.f = nullptr;
  const bool closed = std::fclose(f) == 0;
  if (!ok) return std::strerror(write_errno);
  if (!closed) return std::strerror(errno);
  return {};
}

}  // namespace imaging::detail
