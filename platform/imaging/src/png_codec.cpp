// PNG through libpng. libpng's errors jump back (png_longjmp) to the step that called it, so a
// damaged file becomes an error text; each such step holds only trivially destructible locals.
#include <png.h>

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

// Shared by the callbacks and the caller: libpng passes it to on_error as the error pointer, and
// the caller returns its message after a step reports failure.
struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[256] = {};
};

// Copies the text, or a fallback when libpng gives none, into the state's fixed buffer before
// jumping. The text therefore outlives the libpng structs that produced it.
void on_error(png_structp png, png_const_charp text) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", text ? text : "damaged data");
  png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop a read or write.
void on_warning(png_structp, png_const_charp) {}

// Holds what read_header takes from the chunks before the image data, copied into its own arrays
// so later steps don't depend on libpng's info storage. read_png keeps it in a heap allocation.
struct Header {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0, interlace = 0;
  png_color palette[256];
  int palette_size = 0;
  png_byte trans_alpha[256];
  int trans_count = 0;
  png_color_16 trans_color{};
  bool has_trans = false;
  png_uint_32 res_x = 0, res_y = 0;
  int res_unit = 0;
  bool has_phys = false;
};

// Its setjmp makes any libpng error in these calls return false, with the text left in s.message.
bool read_header(PngState& s, std::FILE* file, Header& h) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_init_io(s.png, file);
  png_read_info(s.png, s.info);
  png_get_IHDR(s.png, s.info, &h.width, &h.height, &h.bit_depth, &h.color_type, &h.interlace,
               nullptr, nullptr);
  png_colorp palette = nullptr;
  if (png_get_PLTE(s.png, s.info, &palette, &h.palette_size) && palette) {
    // The count is clamped to the 256 entries the array holds before copying.
    h.palette_size = std::clamp(h.palette_size, 0, 256);
    std::memcpy(h.palette, palette, sizeof(png_color) * static_cast<std::size_t>(h.palette_size));
  }
  png_bytep alpha = nullptr;
  png_color_16p colour = nullptr;
  if (png_get_tRNS(s.png, s.info, &alpha, &h.trans_count, &colour)) {
    h.has_trans = true;
    // Per-entry alphas are kept only for palette images; grey and RGB images carry a single
    // transparent colour in trans_color instead.
    if (alpha && h.color_type == PNG_COLOR_TYPE_PALETTE) {
      h.trans_count = std::clamp(h.trans_count, 0, 256);
      std::memcpy(h.trans_alpha, alpha, static_cast<std::size_t>(h.trans_count));
    }
    if (colour) h.trans_color = *colour;
  }
  h.has_phys = png_get_pHYs(s.png, s.info, &h.res_x, &h.res_y, &h.res_unit) != 0;
  return true;
}

// Records which libpng transformations read_pixels switches on. read_png sets them from the colour
// type and depth so the decoded rows match the page's format.
struct Plan {
  bool packing = false, expand_grey = false, strip_16 = false, grey_to_rgb = false;
  int interlace = 0;
};

// Transformations must be set before png_read_update_info. The row size libpng then reports is
// checked against the page's stride, and a mismatch is raised as a libpng error so it takes the
// same false return.
bool read_pixels(PngState& s, const Plan& plan, std::size_t stride, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  if (plan.packing) png_set_packing(s.png);
  if (plan.expand_grey) png_set_expand_gray_1_2_4_to_8(s.png);
  if (plan.strip_16) png_set_strip_16(s.png);
  if (plan.grey_to_rgb) png_set_gray_to_rgb(s.png);
  // For interlaced files this makes png_read_image run every pass into the complete rows.
  if (plan.interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  if (png_get_rowbytes(s.png, s.info) != stride) png_error(s.png, "unexpected row layout");
  png_read_image(s.png, rows);
  png_read_end(s.png, nullptr);
  return true;
}

// A tRNS grey or colour value of the file's depth, as 8 bits.
std::uint8_t to_8_bits(png_uint_16 value, int depth) {
  // 16-bit values keep their high byte, and 8-bit values pass unchanged.
  if (depth == 16) return static_cast<std::uint8_t>(value >> 8);
  if (depth >= 8) return static_cast<std::uint8_t>(value);
  // Lower depths are scaled to the full range: a 2-bit value of 2 becomes 2 * 255 / 3 = 170.
  return static_cast<std::uint8_t>(value * 255 / ((1 << depth) - 1));
}

// Collects the header fields and transformations that write_png decides before opening the file;
// write_pixels consumes them.
struct Output {
  int bit_depth = 8, color_type = 0;
  bool invert_mono = false, packing = false;
  png_color palette[256];
  int palette_size = 0;
  png_byte trans_alpha[256];
  int trans_count = 0;
  png_color_16 trans_color{};
  bool has_trans_color = false;
  png_uint_32 ppm_x = 0, ppm_y = 0;
};

// Header chunks come first, then png_write_info. invert_mono and packing are set after it and act
// on the rows as they are written. Any libpng error lands at the setjmp and returns false.
bool write_pixels(PngState& s, std::FILE* file, const Output& o, const Page& page, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_init_io(s.png, file);
  png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(page.width),
               static_cast<png_uint_32>(page.height), o.bit_depth, o.color_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (o.palette_size > 0) png_set_PLTE(s.png, s.info, o.palette, o.palette_size);
  // Palette images get per-entry alphas, and grey and RGB images get a single transparent colour.
  if (o.trans_count > 0) png_set_tRNS(s.png, s.info, o.trans_alpha, o.trans_count, nullptr);
  if (o.has_trans_color) png_set_tRNS(s.png, s.info, nullptr, 0, &o.trans_color);
  // pHYs is written only when both resolutions are known, in pixels per metre.
  if (o.ppm_x > 0 && o.ppm_y > 0) {
    png_set_pHYs(s.png, s.info, o.ppm_x, o.ppm_y, PNG_RESOLUTION_METER);
  }
  png_write_info(s.png, s.info);
  if (o.invert_mono) png_set_invert_mono(s.png);
  if (o.packing) png_set_packing(s.png);
  png_write_image(s.png, rows);
  png_write_end(s.png, nullptr);
  return true;
}

}  // namespace

// Opens the file, reads the header, maps the PNG colour type to a page format and a transformation
// plan, then decodes straight into the page's rows. On any failure result.error holds the text and
// no page is returned.
DecodeResult read_png(const std::string& path) {
  DecodeResult result;
  std::FILE* file = open_input_file(path, result.error);
  if (file == nullptr) return result;
  PngState state;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
  if (state.png) state.info = png_create_info_struct(state.png);
  // Runs on every return below, destroying the libpng structs and closing the file. The setjmp
  // calls sit inside read_header and read_pixels, so libpng's longjmp never leaves this scope.
  struct Cleanup {
    PngState& s;
    std::FILE* f;
    ~Cleanup() {
      if (s.png) png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
      std::fclose(f);
    }
  } cleanup{state, file};
  if (!state.png || !state.info) {
    result.error = "out of memory";
    return result;
  }
  auto header = std::make_unique<Header>();
  Header& h = *header;
  if (!read_header(state, file, h)) {
    result.error = state.message;
    return result;
  }
  // Size limits are checked before any pixel memory is allocated.
  result.error = check_page_size(h.width, h.height);
  if (!result.error.empty()) return result;

  auto page = std::make_unique<Page>();
  Plan plan;
  plan.interlace = h.interlace;
  // 16-bit samples are cut to 8 bits, so stored_bits is at most 8.
  plan.strip_16 = h.bit_depth == 16;
  page->stored_bits = std::min(h.bit_depth, 8);
  PixelFormat format = PixelFormat::Rgb;
  const int w = static_cast<int>(h.width), ht = static_cast<int>(h.height);
  switch (h.color_type) {
    case PNG_COLOR_TYPE_PALETTE: {
      for (int i = 0; i < h.palette_size; ++i) {
        // Entries beyond the tRNS count stay opaque.
        const std::uint8_t a = i < h.trans_count ? h.trans_alpha[i] : 255;
        page->palette.push_back(Rgba{h.palette[i].red, h.palette[i].green, h.palette[i].blue, a});
      }
      if (page->palette.empty()) page->palette.push_back(kBlack);
      // A 1-bit palette image stays packed as Bilevel, with its palette padded or cut to exactly
      // two entries. Deeper ones below 8 bits are spread to a byte per index by png_set_packing.
      if (h.bit_depth == 1) {
        format = PixelFormat::Bilevel;
        while (page->palette.size() < 2) page->palette.push_back(kBlack);
        page->palette.resize(2);
      } else {
        format = PixelFormat::Palette;
        plan.packing = h.bit_depth < 8;
      }
      break;
    }
    case PNG_COLOR_TYPE_GRAY:
      if (h.bit_depth == 1) {
        format = PixelFormat::Bilevel;
        page->palette = {kBlack, kWhite};
        // The low bit of the tRNS grey value picks the entry that becomes fully transparent: 0 for
        // black or 1 for white.
        if (h.has_trans) page->palette[h.trans_color.gray & 1].alpha = 0;
      } else {
        format = PixelFormat::Grey;
        // Grey below 8 bits is scaled up to 8 bits, and the transparent grey becomes a colour key
        // with equal channels.
        plan.expand_grey = h.bit_depth < 8;
        if (h.has_trans) {
          const std::uint8_t g = to_8_bits(h.trans_color.gray, h.bit_depth);
          page->transparent_color = Rgba{g, g, g, 255};
        }
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      // Grey with alpha is widened to four channels by png_set_gray_to_rgb.
      format = PixelFormat::Rgba;
      plan.grey_to_rgb = true;
      break;
    case PNG_COLOR_TYPE_RGB:
      format = PixelFormat::Rgb;
      if (h.has_trans) {
        page->transparent_color = Rgba{to_8_bits(h.trans_color.red, h.bit_depth),
                                       to_8_bits(h.trans_color.green, h.bit_depth),
                                       to_8_bits(h.trans_color.blue, h.bit_depth), 255};
      }
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      format = PixelFormat::Rgba;
      break;
    default:
      result.error = "unsupported colour type " + std::to_string(h.color_type);
      return result;
  }
  // Row pointers aim straight into the page's buffer, so libpng decodes with no extra copy.
  allocate_pixels(*page, w, ht, format);
  std::vector<png_bytep> rows(static_cast<std::size_t>(ht));
  for (int y = 0; y < ht; ++y) rows[y] = page->row(y);
  if (!read_pixels(state, plan, page->stride, rows.data())) {
    result.error = state.message;
    return result;
  }
  // Only a pHYs in metres is used. Pixels per metre times 0.0254 gives dots per inch, so 11811
  // becomes about 300.
  if (h.has_phys && h.res_unit == PNG_RESOLUTION_METER && h.res_x > 0 && h.res_y > 0) {
    page->x_dpi = h.res_x * 0.0254;
    page->y_dpi = h.res_y * 0.0254;
  }
  result.page = std::move(page);
  return result;
}

// Chooses the PNG colour type and depth from the page format, then opens the file and writes it.
// Returns an empty string on success and the error text otherwise.
std::string write_png(const Page& page, const std::string& path) {
  auto output = std::make_unique<Output>();
  Output& o = *output;
  // Copies the palette and its alphas, giving alpha 0 to any entry that matches the page's colour
  // key. tRNS ends after the last non-opaque entry: alphas 255, 0, 255, 255 give trans_count 2,
  // and a fully opaque palette writes no tRNS.
  auto set_palette = [&](int bits) {
    o.color_type = PNG_COLOR_TYPE_PALETTE;
    o.bit_depth = bits;
    o.palette_size = static_cast<int>(page.palette.size());
    int last_transparent = -1;
    for (int i = 0; i < o.palette_size; ++i) {
      Rgba c = page.palette[i];
      o.palette[i] = png_color{c.red, c.green, c.blue};
      const auto& key = page.transparent_color;
      if (key && key->red == c.red && key->green == c.green && key->blue == c.blue) c.alpha = 0;
      o.trans_alpha[i] = c.alpha;
      if (c.alpha != 255) last_transparent = i;
    }
    o.trans_count = last_transparent + 1;
  };
  switch (page.format) {
    case PixelFormat::Bilevel: {
      // An opaque black-then-white pair is written as 1-bit grey directly. White-then-black is
      // written with invert_mono, so the page's bits need no change.
      const bool opaque = !page_has_alpha(page) && !page.transparent_color;
      if (opaque && page.palette[0] == kBlack && page.palette[1] == kWhite) {
        o.color_type = PNG_COLOR_TYPE_GRAY;
        o.bit_depth = 1;
      } else if (opaque && page.palette[0] == kWhite && page.palette[1] == kBlack) {
        o.color_type = PNG_COLOR_TYPE_GRAY;
        o.bit_depth = 1;
        o.invert_mono = true;
      } else {
        set_palette(1);
      }
      break;
    }
    case PixelFormat::Palette: {
      // Picks the smallest of 1, 2 or 4 bits that is at least stored_bits and fits the palette,
      // otherwise 8. stored_bits 2 with 3 entries gives 2 bits; stored_bits 8 always gives 8.
      int bits = 8;
      for (int b : {1, 2, 4}) {
        if (b >= page.stored_bits && page.palette.size() <= (1u << b)) {
          bits = b;
          break;
        }
      }
      set_palette(bits);
      // Packing squeezes the page's one-byte indices into the chosen depth as they are written.
      o.packing = bits < 8;
      break;
    }
    case PixelFormat::Grey:
      o.color_type = PNG_COLOR_TYPE_GRAY;
      // The key is written only when it is grey, with its red channel standing for the level.
      if (page.transparent_color && is_grey(*page.transparent_color)) {
        o.has_trans_color = true;
        o.trans_color.gray = page.transparent_color->red;
      }
      break;
    case PixelFormat::Rgb:
      o.color_type = PNG_COLOR_TYPE_RGB;
      if (page.transparent_color) {
        o.has_trans_color = true;
        o.trans_color.red = page.transparent_color->red;
        o.trans_color.green = page.transparent_color->green;
        o.trans_color.blue = page.transparent_color->blue;
      }
      break;
    case PixelFormat::Rgba:
      o.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
      break;
  }
  // Dots per inch become pixels per metre, rounded, so 300 dpi gives 11811.
  if (page.x_dpi > 0 && page.y_dpi > 0) {
    o.ppm_x = static_cast<png_uint_32>(std::lround(page.x_dpi / 0.0254));
    o.ppm_y = static_cast<png_uint_32>(std::lround(page.y_dpi / 0.0254));
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::strerror(errno);
  PngState state;
  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
  if (state.png) state.info = png_create_info_struct(state.png);
  std::vector<png_bytep> rows(static_cast<std::size_t>(page.height));
  // libpng's row array type is non-const, hence the cast.
  for (int y = 0; y < page.height; ++y) rows[y] = const_cast<png_bytep>(page.row(y));
  bool ok = state.png && state.info;
  if (!ok) std::snprintf(state.message, sizeof state.message, "out of memory");
  if (ok) ok = write_pixels(state, file, o, page, rows.data());
  // The libpng structs are destroyed before the file is flushed and closed, whether or not writing
  // succeeded.
  if (state.png) png_destroy_write_struct(&state.png, state.info ? &state.info : nullptr);
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  // errno from the flush is saved because fclose may change it. A libpng error takes precedence
  // over a flush or close failure in the result.
  const int flush_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!ok) return state.message;
  if (!flushed || !closed) return std::strerror(flushed ? errno : flush_errno);
  return {};
}

}  // namespace imaging::detail
