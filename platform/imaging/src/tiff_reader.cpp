// TIFF pages through libtiff. The common document forms (bilevel fax pages, palette, grey, RGB
// and RGBA strips, JPEG-in-TIFF) decode strip by strip straight into the page in their own
// pixel format; anything else goes through libtiff's RGBA reader.
#include <bit>
#include <cstring>
#include <vector>

#include "codecs.h"
#include "imaging/tiff_colour_map.h"
#include "imaging/tiff_data_limit.h"
#include "rows.h"
#include "tiff_support.h"

namespace imaging::detail {

namespace {

// The text tags read_layout keeps in the page's layout; write_edited_page sets each stored one
// again on the page it writes.
constexpr std::uint32_t kTextTags[] = {
    TIFFTAG_DOCUMENTNAME, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_PAGENAME, TIFFTAG_SOFTWARE,
    TIFFTAG_DATETIME,     TIFFTAG_ARTIST,           TIFFTAG_HOSTCOMPUTER, TIFFTAG_MAKE,
    TIFFTAG_MODEL,        TIFFTAG_COPYRIGHT,
};

// Fills the page's TiffLayout from the current directory, which the writer uses to encode the page
// the way it was read. TIFFGetFieldDefaulted gives libtiff's default when a tag is absent, so
// compression, fill order, orientation, rows per strip and resolution unit always get a value. The
// resolutions, subfile type and page number keep the layout's prior values when their tags are
// missing.
void read_layout(TIFF* tif, TiffLayout& layout) {
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &layout.compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &layout.fill_order);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &layout.orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &layout.rows_per_strip);
  // The predictor is read only for the compressions takes_predictor in the writer accepts, so the
  // two sides agree on when it applies.
  if (layout.compression == COMPRESSION_LZW || layout.compression == COMPRESSION_ADOBE_DEFLATE ||
      layout.compression == COMPRESSION_DEFLATE) {
    TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &layout.predictor);
  }
  // Group 3 options only mean something to Fax3; for other compressions the field keeps its prior
  // value.
  if (layout.compression == COMPRESSION_CCITTFAX3) {
    TIFFGetFieldDefaulted(tif, TIFFTAG_GROUP3OPTIONS, &layout.group3_options);
  }
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &layout.resolution_unit);
  float x = 0, y = 0;
  // Both resolutions must be present; with only one, neither is stored.
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y)) {
    layout.x_resolution = x;
    layout.y_resolution = y;
  }
  TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &layout.subfile_type);
  // The flag records whether the tag exists, so the writer sets a page number only when the source
  // had one.
  layout.has_page_number =
      TIFFGetField(tif, TIFFTAG_PAGENUMBER, &layout.page_number[0], &layout.page_number[1]) != 0;
  for (std::uint32_t tag : kTextTags) {
    char* text = nullptr;
    // Only tags that are present and have a text are kept, in kTextTags order, each paired with
    // its tag.
    if (TIFFGetField(tif, tag, &text) && text != nullptr) layout.texts.emplace_back(tag, text);
  }
  // Byte order and BigTIFF are kept so write_tiff can open the output with the same mode letters.
  layout.big_tiff = TIFFIsBigTIFF(tif) != 0;
  layout.big_endian = TIFFIsBigEndian(tif) != 0;
}

// What a file row becomes in the page.
enum class RowForm { Same, Unpack, GreyScale, Grey16, Unpremultiply };

// A layout read_strips can decode: the page's pixel format, how each file row maps to a page row,
// and whether grey values are flipped.
struct Direct {
  PixelFormat format;
  RowForm form = RowForm::Same;
  bool invert = false;  // min-is-white grey
};

// Decides whether the page can be decoded strip by strip; nullopt sends read_tiff to read_rgba
// instead. Checks run in order: bilevel, palette, grey, then 8-bit YCbCr JPEG, RGB and RGBA. For
// example, 4-bit min-is-white grey gives Grey with GreyScale and invert set, while 8-bit
// min-is-black grey gives Grey with Same.
std::optional<Direct> direct_form(TIFF* tif, std::uint16_t bps, std::uint16_t spp,
                                  std::uint16_t photometric) {
  std::uint16_t planar = PLANARCONFIG_CONTIG, sample_format = SAMPLEFORMAT_UINT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sample_format);
  // Tiled pages and pages with separate sample planes do not have the row-after-row strips that
  // read_strips reads.
  if (TIFFIsTiled(tif) || (spp > 1 && planar != PLANARCONFIG_CONTIG)) return std::nullopt;
  if (sample_format != SAMPLEFORMAT_UINT && sample_format != SAMPLEFORMAT_VOID) return std::nullopt;
  const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
  // One-bit palette pages also become Bilevel; read_tiff then takes their two colours from the
  // colour map.
  if (spp == 1 && bps == 1 && (grey || photometric == PHOTOMETRIC_PALETTE)) {
    return Direct{PixelFormat::Bilevel};
  }
  if (spp == 1 && photometric == PHOTOMETRIC_PALETTE && (bps == 2 || bps == 4 || bps == 8)) {
    // 8-bit indices are already one byte per pixel and copy as they are; 2- and 4-bit indices are
    // unpacked.
    return Direct{PixelFormat::Palette, bps == 8 ? RowForm::Same : RowForm::Unpack};
  }
  if (spp == 1 && grey && (bps == 2 || bps == 4 || bps == 8 || bps == 16)) {
    const bool invert = photometric == PHOTOMETRIC_MINISWHITE;
    // Only 8-bit min-is-black grey copies as is. 8-bit min-is-white goes through GreyScale, where
    // scaling by 255/255 leaves values alone but the inversion applies. 16-bit keeps its high
    // byte.
    RowForm form = bps == 16 ? RowForm::Grey16 : bps == 8 && !invert ? RowForm::Same : RowForm::GreyScale;
    return Direct{PixelFormat::Grey, form, invert};
  }
  // From here only 8-bit colour forms remain.
  if (bps != 8) return std::nullopt;
  if (photometric == PHOTOMETRIC_YCBCR) {
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // Only three-sample JPEG data can be turned into RGB by the codec; other YCbCr layouts go to
    // the RGBA reader.
    if (compression != COMPRESSION_JPEG || spp != 3) return std::nullopt;
    // libjpeg turns the YCbCr data into RGB while decoding.
    if (!TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) return std::nullopt;
    return Direct{PixelFormat::Rgb};
  }
  if (photometric != PHOTOMETRIC_RGB) return std::nullopt;
  if (spp == 3) return Direct{PixelFormat::Rgb};
  std::uint16_t extra_count = 0;
  std::uint16_t* extra = nullptr;
  // Four samples qualify only with exactly one extra sample that is alpha; any other extra-sample
  // layout falls through to the RGBA reader.
  if (spp == 4 && TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) && extra_count == 1) {
    if (extra[0] == EXTRASAMPLE_UNASSALPHA) return Direct{PixelFormat::Rgba};
    // Associated alpha is premultiplied while the page keeps straight alpha, so each row is
    // divided back.
    if (extra[0] == EXTRASAMPLE_ASSOCALPHA) return Direct{PixelFormat::Rgba, RowForm::Unpremultiply};
  }
  return std::nullopt;
}

// Turns one decoded file row into one page row according to d.form. bits is the file's bits per
// sample, and out must hold a whole page row.
void convert_row(const Direct& d, int bits, const std::uint8_t* in, int width, std::uint8_t* out) {
  switch (d.form) {
    case RowForm::Same: std::memcpy(out, in, stride_for(d.format, width)); break;
    case RowForm::Unpack: unpack_samples(in, width, bits, out); break;
    case RowForm::GreyScale: {
      unpack_samples(in, width, bits, out);
      // top is the largest sample value. With 4 bits, top is 15: a sample of 15 becomes 255, and 7
      // becomes 7*255/15 = 119, or 136 when inverted.
      const int top = (1 << bits) - 1;
      for (int x = 0; x < width; ++x) {
        int v = out[x] * 255 / top;
        out[x] = static_cast<std::uint8_t>(d.invert ? 255 - v : v);
      }
      break;
    }
    case RowForm::Grey16: {
      // libtiff hands 16-bit samples over in the machine's byte order.
      const auto* samples = reinterpret_cast<const std::uint16_t*>(in);
      for (int x = 0; x < width; ++x) {
        std::uint16_t s;
        // Copying through memcpy avoids reading a 16-bit value from a possibly unaligned address.
        std::memcpy(&s, samples + x, 2);
        // Keeping the high byte maps 0xABCD to 0xAB.
        auto v = static_cast<std::uint8_t>(s >> 8);
        out[x] = d.invert ? static_cast<std::uint8_t>(255 - v) : v;
      }
      break;
    }
    case RowForm::Unpremultiply:
      for (int x = 0; x < width; ++x, in += 4, out += 4) {
        const int a = in[3];
        // Adding a/2 rounds the division, the result is clamped at 255, and alpha 0 gives black.
        // With a = 128 and a stored channel of 64: (64*255 + 64)/128 = 128.
        for (int c = 0; c < 3; ++c) out[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (in[c] * 255 + a / 2) / a));
        out[3] = in[3];
      }
      break;
  }
}

// Decodes every strip in file order into the page, which must already be allocated in d.format.
// Each strip goes either straight into the page rows or into a strip buffer and then through
// convert_row. Returns an empty string on success, or the error text.
std::string read_strips(TIFF* tif, const Direct& d, int bits, Page& page, TiffMessages& messages) {
  std::uint32_t rows_per_strip = page.tiff.rows_per_strip;
  // A rows-per-strip of 0 or above the page height means one strip holds the whole page; clamping
  // keeps buffer sizes and row counts within the page.
  if (rows_per_strip == 0 || rows_per_strip > static_cast<std::uint32_t>(page.height)) {
    rows_per_strip = static_cast<std::uint32_t>(page.height);
  }
  const tmsize_t file_row = TIFFScanlineSize(tif);
  // TIFFScanlineSize is the byte length of one decoded file row.
  if (file_row <= 0) return messages.error.empty() ? "the row size is invalid" : messages.error;
  // Decoding straight into the page needs no conversion and file rows exactly one page stride
  // long, because a strip then fills the page rows from row y onward.
  const bool straight = d.form == RowForm::Same && static_cast<std::size_t>(file_row) == page.stride;
  std::vector<std::uint8_t> strip;
  // The buffer holds one full strip; the last strip may use less of it.
  if (!straight) strip.resize(static_cast<std::size_t>(file_row) * rows_per_strip);
  const std::uint32_t strips = TIFFNumberOfStrips(tif);
  int y = 0;
  for (std::uint32_t s = 0; s < strips && y < page.height; ++s) {
    // The last strip may be short. With height 100 and 32 rows per strip, the strips give 32, 32,
    // 32 and 4 rows.
    const int rows = std::min<int>(static_cast<int>(rows_per_strip), page.height - y);
    const tmsize_t wanted = static_cast<tmsize_t>(rows) * file_row;
    std::uint8_t* target = straight ? page.row(y) : strip.data();
    // wanted limits decoding to the rows the page still needs, so a strip never writes past the
    // page.
    const tmsize_t got = TIFFReadEncodedStrip(tif, s, target, wanted);
    if (got < 0) return messages.error.empty() ? "strip " + std::to_string(s) + " cannot be decoded" : messages.error;
    // The warning handler sets lost_data when a codec ran out of data and filled the rest, so a
    // strip that seems complete still fails.
    if (!messages.lost_data.empty()) return messages.lost_data;
    if (got < wanted) return "strip " + std::to_string(s) + " holds fewer rows than the page needs";
    if (!straight) {
      for (int i = 0; i < rows; ++i) {
        convert_row(d, bits, strip.data() + static_cast<std::size_t>(i) * file_row, page.width, page.row(y + i));
      }
    }
    y += rows;
  }
  // The file ran out of strips before every row was filled.
  if (y < page.height) return "the page has fewer strips than rows";
  return {};
}

// Any other layout: libtiff's RGBA reader, whose raster doubles as the page's RGBA pixels.
std::string read_rgba(TIFF* tif, Page& page, TiffMessages& messages) {
  // TIFFRGBAImageOK writes its reason into why when it cannot read the layout.
  char why[1024] = {};
  if (!TIFFRGBAImageOK(tif, why)) return why;
  std::uint16_t extra_count = 0;
  std::uint16_t* extra = nullptr;
  // Alpha is kept only when the first extra sample is alpha; without it the result is compacted to
  // RGB below.
  const bool alpha = TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) && extra_count > 0 &&
                     (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
  const int w = page.width, h = page.height;
  // An RGBA page has four bytes per pixel, the size of one uint32 raster element, so the raster
  // can be the page buffer itself.
  allocate_pixels(page, w, h, PixelFormat::Rgba);
  auto* raster = reinterpret_cast<std::uint32_t*>(page.pixels.get());
  // The reader stops at the first strip or tile that cannot be decoded: going on would leave
  // holes in the page (and, for a page claiming millions of pixels, take seconds to do so).
  if (!TIFFReadRGBAImageOriented(tif, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), raster,
                                 ORIENTATION_TOPLEFT, 1)) {
    return messages.error.empty() ? "the pixels cannot be decoded" : messages.error;
  }
  if (!messages.lost_data.empty()) return messages.lost_data;
  const std::size_t count = static_cast<std::size_t>(w) * h;
  std::uint8_t* bytes = page.pixels.get();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = raster[i];  // read before the bytes are rewritten in place
    // The TIFFGet macros take the channels from the packed 32-bit value, whatever the byte order
    // of the buffer.
    const std::uint8_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p), a = TIFFGetA(p);
    if (alpha) {
      // The raster is premultiplied; the page is not.
      auto un = [a](std::uint8_t v) {
        return a == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(std::min(255, (v * 255 + a / 2) / a));
      };
      // At full alpha the values stay the same: (v*255 + 127)/255 is v.
      bytes[4 * i] = un(r), bytes[4 * i + 1] = un(g), bytes[4 * i + 2] = un(b), bytes[4 * i + 3] = a;
    } else {
      // Three bytes of pixel i land at or before its four, so the pass compacts in place.
      bytes[3 * i] = r, bytes[3 * i + 1] = g, bytes[3 * i + 2] = b;
    }
  }
  // After compaction, pixel i sits at byte 3*i, so the page is relabelled as RGB with the matching
  // stride.
  if (!alpha) {
    page.format = PixelFormat::Rgb;
    page.stride = stride_for(PixelFormat::Rgb, w);
  }
  return {};
}

}  // namespace

// Opens the file and decodes only its first directory into a Page, recording the page count so
// write_tiff can copy the other pages later. The result holds either the page or an error text;
// TiffCloser closes the file on every return.
DecodeResult read_tiff(const std::string& path) {
  DecodeResult result;
  TiffMessages messages;
  TiffCloser tif{open_tiff(path, "r", messages)};
  if (tif.tiff == nullptr) {
    result.error = messages.error;
    return result;
  }
  auto page = std::make_unique<Page>();
  page->source_page = 0;
  // The count is at least 1; write_tiff keeps other pages only when it is above 1.
  page->source_page_count = std::max<int>(1, TIFFNumberOfDirectories(tif.tiff));
  // The first directory is selected explicitly before any of its tags are read.
  if (!TIFFSetDirectory(tif.tiff, 0)) {
    result.error = messages.error.empty() ? "the first page cannot be read" : messages.error;
    return result;
  }
  std::uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif.tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.tiff, TIFFTAG_IMAGELENGTH, &height)) {
    result.error = "the page has no size";
    return result;
  }
  // The size check runs first; tiff_page_data_fault runs only when the size passes, and either
  // text ends the read.
  result.error = check_page_size(width, height);
  if (result.error.empty()) result.error = tiff_page_data_fault(tif.tiff);
  if (!result.error.empty()) return result;

  // These defaults apply when the tags are absent.
  std::uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE;
  TIFFGetFieldDefaulted(tif.tiff, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif.tiff, TIFFTAG_SAMPLESPERPIXEL, &spp);
  if (!TIFFGetField(tif.tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
    // A missing photometric tag is guessed: three or more samples means RGB, otherwise
    // min-is-white.
    photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
  }
  read_layout(tif.tiff, page->tiff);
  page->tiff.photometric = photometric;
  // stored_bits is capped at 8; the writer packs palette indices to at least this width.
  page->stored_bits = std::min<int>(bps, 8);
  page->width = static_cast<int>(width);
  page->height = static_cast<int>(height);

  std::optional<Direct> direct;
  // Strip decoding is chosen only on little-endian hosts; elsewhere every page goes through
  // read_rgba.
  if constexpr (std::endian::native == std::endian::little) {
    direct = direct_form(tif.tiff, bps, spp, photometric);
  }
  // Bilevel and palette pages need a palette: the colour map for palette data, otherwise two
  // entries ordered so that index 0 is white for min-is-white and black for min-is-black.
  if (direct && (direct->format == PixelFormat::Bilevel || direct->format == PixelFormat::Palette)) {
    if (photometric == PHOTOMETRIC_PALETTE) {
      page->palette = tiff_colour_map(tif.tiff, bps);
      // A colour map that yields no entries sends the page to the RGBA reader.
      if (page->palette.empty()) direct.reset();
    } else if (photometric == PHOTOMETRIC_MINISWHITE) {
      page->palette = {kWhite, kBlack};
    } else {
      page->palette = {kBlack, kWhite};
    }
  }
  if (direct) {
    allocate_pixels(*page, page->width, page->height, direct->format);
    result.error = read_strips(tif.tiff, *direct, bps, *page, messages);
  } else {
    // A palette set above is cleared because RGBA pages carry none.
    page->palette.clear();
    result.error = read_rgba(tif.tiff, *page, messages);
  }
  if (!result.error.empty()) return result;

  const TiffLayout& t = page->tiff;
  // DPI is set only with both resolutions positive and a unit given. Centimetre values are
  // multiplied by 2.54, so 118.11 pixels per centimetre becomes 300 dpi.
  if (t.x_resolution > 0 && t.y_resolution > 0 && t.resolution_unit != RESUNIT_NONE) {
    const double per_inch = t.resolution_unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    page->x_dpi = t.x_resolution * per_inch;
    page->y_dpi = t.y_resolution * per_inch;
  }
  result.page = std::move(page);
  return result;
}

}  // namespace imaging::detail
