// Writing a TIFF page back. The edited page is encoded again with the compression, resolution
// and tags it was read with; the file's other pages are copied around it as they are (their
// compressed strips or tiles and their tags), so they lose nothing and cost no decoding.
#include <cstring>
#include <vector>

#include "codecs.h"
#include "rows.h"
#include "tiff_support.h"

namespace imaging::detail {

namespace {

// The four CCITT fax compressions; choose_encoding allows them only for bilevel pages that are not
// palette-coded.
bool is_ccitt(std::uint16_t c) {
  return c == COMPRESSION_CCITTRLE || c == COMPRESSION_CCITTFAX3 || c == COMPRESSION_CCITTFAX4 ||
         c == COMPRESSION_CCITTRLEW;
}

// The compressions that take a predictor, the same set read_layout checks.
bool takes_predictor(std::uint16_t c) {
  return c == COMPRESSION_LZW || c == COMPRESSION_ADOBE_DEFLATE || c == COMPRESSION_DEFLATE;
}

// Prefers the first error libtiff reported over the fallback text.
std::string fail(const TiffMessages& messages, const std::string& otherwise) {
  return messages.error.empty() ? otherwise : messages.error;
}

// --- the other pages, copied without decoding ---------------------------------------------

template <typename T>
void copy_field(TIFF* in, TIFF* out, std::uint32_t tag) {
  // Copies one single-value tag only when the source has it; T must be the type libtiff returns
  // for that tag.
  T value{};
  if (TIFFGetField(in, tag, &value)) TIFFSetField(out, tag, value);
}

// Copies a tag made of two 16-bit values.
void copy_pair(TIFF* in, TIFF* out, std::uint32_t tag) {
  std::uint16_t a = 0, b = 0;
  if (TIFFGetField(in, tag, &a, &b)) TIFFSetField(out, tag, a, b);
}

// Copies a tag given as a count and a data pointer, such as the ICC profile or the JPEG tables.
void copy_blob(TIFF* in, TIFF* out, std::uint32_t tag) {
  std::uint32_t count = 0;
  void* data = nullptr;
  if (TIFFGetField(in, tag, &count, &data) && data != nullptr) TIFFSetField(out, tag, count, data);
}

// Sets on out the tags of in's current directory that a raw copy of its strips or tiles needs.
// compression selects the codec-specific tags. Tags not listed here are not carried over.
void copy_tags(TIFF* in, TIFF* out, std::uint16_t compression) {
  for (std::uint32_t tag : {TIFFTAG_SUBFILETYPE, TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH}) {
    copy_field<std::uint32_t>(in, out, tag);
  }
  for (std::uint32_t tag : {TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_COMPRESSION,
                            TIFFTAG_PHOTOMETRIC, TIFFTAG_PLANARCONFIG, TIFFTAG_FILLORDER,
                            TIFFTAG_ORIENTATION, TIFFTAG_THRESHHOLDING, TIFFTAG_MINSAMPLEVALUE,
                            TIFFTAG_MAXSAMPLEVALUE, TIFFTAG_RESOLUTIONUNIT, TIFFTAG_SAMPLEFORMAT,
                            TIFFTAG_YCBCRPOSITIONING, TIFFTAG_INKSET}) {
    copy_field<std::uint16_t>(in, out, tag);
  }
  // Tiled pages need their tile size; strip pages need their rows per strip.
  if (TIFFIsTiled(in)) {
    copy_field<std::uint32_t>(in, out, TIFFTAG_TILEWIDTH);
    copy_field<std::uint32_t>(in, out, TIFFTAG_TILELENGTH);
  } else {
    copy_field<std::uint32_t>(in, out, TIFFTAG_ROWSPERSTRIP);
  }
  for (std::uint32_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION, TIFFTAG_XPOSITION, TIFFTAG_YPOSITION}) {
    copy_field<float>(in, out, tag);
  }
  for (std::uint32_t tag : {TIFFTAG_PAGENUMBER, TIFFTAG_YCBCRSUBSAMPLING, TIFFTAG_HALFTONEHINTS}) {
    copy_pair(in, out, tag);
  }
  for (std::uint32_t tag : {TIFFTAG_DOCUMENTNAME, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_PAGENAME,
                            TIFFTAG_SOFTWARE, TIFFTAG_DATETIME, TIFFTAG_ARTIST, TIFFTAG_HOSTCOMPUTER,
                            TIFFTAG_MAKE, TIFFTAG_MODEL, TIFFTAG_COPYRIGHT}) {
    copy_field<char*>(in, out, tag);
  }
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  // The colour map is set after bits per sample, which libtiff uses to size the three arrays.
  if (TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue)) TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue);
  std::uint16_t extra_count = 0;
  std::uint16_t* extra = nullptr;
  if (TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &extra_count, &extra)) {
    TIFFSetField(out, TIFFTAG_EXTRASAMPLES, extra_count, extra);
  }
  for (std::uint32_t tag : {TIFFTAG_REFERENCEBLACKWHITE, TIFFTAG_WHITEPOINT, TIFFTAG_PRIMARYCHROMATICITIES}) {
    float* values = nullptr;
    if (TIFFGetField(in, tag, &values) && values != nullptr) TIFFSetField(out, tag, values);
  }
  copy_blob(in, out, TIFFTAG_ICCPROFILE);
  // Only the tags that belong to the page's own codec are copied.
  if (takes_predictor(compression)) copy_field<std::uint16_t>(in, out, TIFFTAG_PREDICTOR);
  if (compression == COMPRESSION_CCITTFAX3) copy_field<std::uint32_t>(in, out, TIFFTAG_GROUP3OPTIONS);
  if (compression == COMPRESSION_CCITTFAX4) copy_field<std::uint32_t>(in, out, TIFFTAG_GROUP4OPTIONS);
  // JPEG strips copied as raw bytes can only be decoded with their shared tables.
  if (compression == COMPRESSION_JPEG) copy_blob(in, out, TIFFTAG_JPEGTABLES);
}

// Copies in's current directory into out's: first the tags, then each strip or tile as its
// compressed bytes, unchanged. index is zero-based and used only in messages, as page index+1. The
// caller writes the directory afterwards.
std::string copy_page_raw(TIFF* in, TIFF* out, int index, TiffMessages& in_messages, TiffMessages& out_messages) {
  const std::string page_name = "page " + std::to_string(index + 1);
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
  // Old-style JPEG pages are refused rather than copied.
  if (compression == COMPRESSION_OJPEG) {
    return page_name + " uses old-style JPEG compression and cannot be copied";
  }
  copy_tags(in, out, compression);
  const bool tiled = TIFFIsTiled(in) != 0;
  const std::uint32_t pieces = tiled ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
  std::uint64_t* byte_counts = nullptr;
  // The byte counts come as 64-bit values, one per strip or tile.
  if (!TIFFGetField(in, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &byte_counts) || byte_counts == nullptr) {
    return page_name + ": " + fail(in_messages, "its strips have no sizes");
  }
  std::vector<std::uint8_t> buffer;
  for (std::uint32_t i = 0; i < pieces; ++i) {
    const std::uint64_t size = byte_counts[i];
    // Each piece is capped at 2 GiB before the buffer is resized to it.
    if (size > (std::uint64_t{1} << 31)) return page_name + ": a strip is too large";
    buffer.resize(static_cast<std::size_t>(size));
    const tmsize_t n = static_cast<tmsize_t>(size);
    // Zero-length pieces skip the read but are still written, as empty pieces.
    const tmsize_t got = n == 0 ? 0 : tiled ? TIFFReadRawTile(in, i, buffer.data(), n) : TIFFReadRawStrip(in, i, buffer.data(), n);
    // A short read fails the copy instead of writing a truncated piece.
    if (got != n) return page_name + ": " + fail(in_messages, "its data cannot be read");
    const tmsize_t put = tiled ? TIFFWriteRawTile(out, i, buffer.data(), n) : TIFFWriteRawStrip(out, i, buffer.data(), n);
    if (put != n) return fail(out_messages, "the data of " + page_name + " cannot be written");
  }
  return {};
}

// --- the edited page ----------------------------------------------------------------------

struct Encoding {
  // The defaults describe 8-bit, one-sample, min-is-black grey with LZW, which Grey pages use
  // apart from a min-is-white source.
  std::uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, compression = COMPRESSION_LZW;
  bool invert_grey = false;
  // pack_bits is changed only for palette pages.
  int pack_bits = 8;  // palette indices packed to this width
};

// Picks bits, samples, photometric and compression from the page's format. Pages read from a TIFF
// keep their compression when it suits the format and the codec is built in; otherwise bilevel
// pages get Fax4 and every other page gets LZW.
Encoding choose_encoding(const Page& page) {
  Encoding e;
  const bool from_tiff = page.source_format == Format::Tiff;
  switch (page.format) {
    case PixelFormat::Bilevel:
      e.bits = 1;
      // A black-and-white palette in either order is written as grey; any other pair of colours is
      // written as a palette.
      if (page.palette[0] == kWhite && page.palette[1] == kBlack) {
        e.photometric = PHOTOMETRIC_MINISWHITE;
      } else if (page.palette[0] == kBlack && page.palette[1] == kWhite) {
        e.photometric = PHOTOMETRIC_MINISBLACK;
      } else {
        e.photometric = PHOTOMETRIC_PALETTE;
      }
      break;
    case PixelFormat::Palette:
      e.photometric = PHOTOMETRIC_PALETTE;
      // Picks the smallest of 2, 4 or 8 bits that is at least stored_bits and can index the whole
      // palette. With stored_bits 4, 12 entries give 4 bits and 20 entries give 8. If none fits,
      // pack_bits stays 8.
      for (int b : {2, 4, 8}) {
        if (b >= page.stored_bits && page.palette.size() <= (1u << b)) {
          e.pack_bits = b;
          break;
        }
      }
      e.bits = static_cast<std::uint16_t>(e.pack_bits);
      break;
    case PixelFormat::Grey:
      // Min-is-white is written only for a min-is-white TIFF source. The page holds min-is-black
      // values, because the reader inverted them, so the writer flips them back.
      e.invert_grey = from_tiff && page.tiff.photometric == PHOTOMETRIC_MINISWHITE;
      e.photometric = e.invert_grey ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
      break;
    case PixelFormat::Rgb: e.samples = 3, e.photometric = PHOTOMETRIC_RGB; break;
    case PixelFormat::Rgba: e.samples = 4, e.photometric = PHOTOMETRIC_RGB; break;
  }
  std::uint16_t c = from_tiff ? page.tiff.compression : (page.format == PixelFormat::Bilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW);
  // Old-style JPEG cannot be written, so new-style JPEG is used instead.
  if (c == COMPRESSION_OJPEG) c = COMPRESSION_JPEG;
  const bool jpeg_fits = page.format == PixelFormat::Grey || page.format == PixelFormat::Rgb;
  // A grey page read as Fax4 falls back to LZW here, and so does an RGBA page read as JPEG or any
  // page whose codec libtiff lacks.
  if ((is_ccitt(c) && page.format != PixelFormat::Bilevel) || (c == COMPRESSION_JPEG && !jpeg_fits) ||
      !TIFFIsCODECConfigured(c)) {
    c = page.format == PixelFormat::Bilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
  }
  // Two-colour bilevel pages that need a palette cannot be fax coded, so they use LZW.
  if (is_ccitt(c) && e.photometric == PHOTOMETRIC_PALETTE) c = COMPRESSION_LZW;
  e.compression = c;
  return e;
}

// Writes the page into out's current directory: the tags from choose_encoding and the stored
// layout, then the encoded strips. The caller writes the directory. Returns an empty string on
// success, or the error text.
std::string write_edited_page(const Page& page, TIFF* out, const SaveOptions& options, TiffMessages& messages) {
  const Encoding e = choose_encoding(page);
  const bool from_tiff = page.source_format == Format::Tiff;
  const TiffLayout& layout = page.tiff;
  const bool jpeg = e.compression == COMPRESSION_JPEG;
  // RGB JPEG is stored as YCbCr; JPEGCOLORMODE_RGB, set below, lets the codec take RGB rows and
  // convert them itself.
  const bool ycbcr = jpeg && page.format == PixelFormat::Rgb;

  // The subfile type is set only when it is non-zero.
  if (from_tiff && layout.subfile_type != 0) TIFFSetField(out, TIFFTAG_SUBFILETYPE, layout.subfile_type);
  TIFFSetField(out, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(page.width));
  TIFFSetField(out, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(page.height));
  TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, e.bits);
  TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, e.samples);
  TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (!TIFFSetField(out, TIFFTAG_COMPRESSION, e.compression)) return fail(messages, "the compression cannot be set");
  TIFFSetField(out, TIFFTAG_PHOTOMETRIC, ycbcr ? PHOTOMETRIC_YCBCR : e.photometric);
  if (from_tiff) {
    TIFFSetField(out, TIFFTAG_FILLORDER, layout.fill_order);
    TIFFSetField(out, TIFFTAG_ORIENTATION, layout.orientation);
  }
  // RGBA pages hold straight alpha, so it is declared unassociated, matching the reader, which
  // unpremultiplies.
  if (page.format == PixelFormat::Rgba) {
    const std::uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(out, TIFFTAG_EXTRASAMPLES, 1, &alpha);
  }
  if (e.photometric == PHOTOMETRIC_PALETTE) {
    // The map has 2^bits entries, with unused ones left at zero. Multiplying by 257 maps 8-bit to
    // 16-bit values, so 255 becomes 65535.
    const std::size_t entries = std::size_t{1} << e.bits;
    std::vector<std::uint16_t> red(entries, 0), green(entries, 0), blue(entries, 0);
    for (std::size_t i = 0; i < page.palette.size() && i < entries; ++i) {
      red[i] = static_cast<std::uint16_t>(page.palette[i].red * 257);
      green[i] = static_cast<std::uint16_t>(page.palette[i].green * 257);
      blue[i] = static_cast<std::uint16_t>(page.palette[i].blue * 257);
    }
    TIFFSetField(out, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }

  std::uint32_t rows_per_strip;
  if (jpeg) {
    rows_per_strip = 64;  // a multiple of the 16-row JPEG block height
  } else if (from_tiff && layout.compression == e.compression && layout.rows_per_strip > 0) {
    rows_per_strip = layout.rows_per_strip;
  } else if (is_ccitt(e.compression)) {
    // Fax-coded pages are written as a single strip.
    rows_per_strip = static_cast<std::uint32_t>(page.height);
  } else {
    // Other pages aim at about 256 KiB per strip: a stride of 3000 bytes gives 87 rows.
    rows_per_strip = static_cast<std::uint32_t>(std::max<std::size_t>(1, (256 * 1024) / std::max<std::size_t>(1, page.stride)));
  }
  rows_per_strip = std::min<std::uint32_t>(rows_per_strip, static_cast<std::uint32_t>(page.height));
  TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, rows_per_strip);

  const bool same_compression = from_tiff && layout.compression == e.compression;
  // The horizontal predictor is kept only when the source used it with the same compression and
  // the samples are 8 bits.
  const bool predictor = takes_predictor(e.compression) && same_compression && layout.predictor == PREDICTOR_HORIZONTAL &&
                         e.bits == 8;
  if (predictor) TIFFSetField(out, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  if (e.compression == COMPRESSION_CCITTFAX3 && same_compression) {
    TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, layout.group3_options);
  }
  if (jpeg) {
    // The quality comes from the save options; JPEG tables are not copied from the source here.
    TIFFSetField(out, TIFFTAG_JPEGQUALITY, options.jpeg_quality);
    if (ycbcr) TIFFSetField(out, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }

  // A TIFF source's resolution is kept with its own unit; otherwise the page's DPI is written in
  // inches.
  if (from_tiff && layout.x_resolution > 0 && layout.y_resolution > 0) {
    TIFFSetField(out, TIFFTAG_RESOLUTIONUNIT, layout.resolution_unit);
    TIFFSetField(out, TIFFTAG_XRESOLUTION, layout.x_resolution);
    TIFFSetField(out, TIFFTAG_YRESOLUTION, layout.y_resolution);
  } else if (page.x_dpi > 0 && page.y_dpi > 0) {
    TIFFSetField(out, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(out, TIFFTAG_XRESOLUTION, static_cast<float>(page.x_dpi));
    TIFFSetField(out, TIFFTAG_YRESOLUTION, static_cast<float>(page.y_dpi));
  }
  if (from_tiff) {
    if (layout.has_page_number) TIFFSetField(out, TIFFTAG_PAGENUMBER, layout.page_number[0], layout.page_number[1]);
    // Each text tag read from the source is written again.
    for (const auto& [tag, text] : layout.texts) TIFFSetField(out, tag, text.c_str());
  }

  // libtiff's predictor rewrites the buffer it is given, and packed or inverted rows differ
  // from the page's: those strips go through a buffer of their own.
  const bool convert = predictor || e.invert_grey || (page.format == PixelFormat::Palette && e.pack_bits < 8);
  // A file row is its bits rounded up to whole bytes: 1000 pixels at 1 bit take 125 bytes, and
  // 1001 pixels at 4 bits take 501.
  const std::size_t file_row = (static_cast<std::size_t>(page.width) * e.bits * e.samples + 7) / 8;
  std::vector<std::uint8_t> strip;
  if (convert) strip.resize(file_row * rows_per_strip);
  // s numbers the strips and advances together with y.
  std::uint32_t s = 0;
  for (int y = 0; y < page.height; y += static_cast<int>(rows_per_strip), ++s) {
    const int rows = std::min<int>(static_cast<int>(rows_per_strip), page.height - y);
    std::uint8_t* data;
    if (convert) {
      for (int i = 0; i < rows; ++i) {
        std::uint8_t* row = strip.data() + file_row * i;
        const std::uint8_t* in = page.row(y + i);
        if (page.format == PixelFormat::Palette) {
          pack_samples(in, page.width, e.pack_bits, row);
        } else if (e.invert_grey) {
          for (int x = 0; x < page.width; ++x) row[x] = static_cast<std::uint8_t>(255 - in[x]);
        } else {
          // With the predictor alone, rows are copied as they are, so libtiff rewrites the copy
          // and not the page.
          std::memcpy(row, in, file_row);
        }
      }
      data = strip.data();
    } else {
      data = const_cast<std::uint8_t*>(page.row(y));
    }
    // Each strip is rows*file_row bytes; the last one may be shorter.
    if (TIFFWriteEncodedStrip(out, s, data, static_cast<tmsize_t>(file_row * rows)) < 0) {
      return fail(messages, "the page cannot be encoded");
    }
  }
  return {};
}

}  // namespace

// Writes the page to path. For a TIFF source with several pages, it reopens the source, checks
// that its page count has not changed, then writes every directory in order: the edited page at
// its own index and the others copied raw. Returns an empty string on success, or the first error
// text.
std::string write_tiff(const Page& page, const std::string& path, const SaveOptions& options) {
  const bool keep_pages = page.source_format == Format::Tiff && page.source_page_count > 1;
  TiffMessages in_messages, out_messages;
  TiffCloser in{nullptr};
  if (keep_pages) {
    in.tiff = open_tiff(page.source_path, "r", in_messages);
    if (in.tiff == nullptr) {
      return "the other pages of \"" + page.source_path + "\" cannot be read: " + in_messages.error;
    }
    const int count = TIFFNumberOfDirectories(in.tiff);
    // A different count means source_page may no longer point at the page that was edited.
    if (count != page.source_page_count) {
      return "\"" + page.source_path + "\" has changed since the page was read (" + std::to_string(count) +
             " pages instead of " + std::to_string(page.source_page_count) + ")";
    }
  }
  // A TIFF source's byte order ("b" or "l") and BigTIFF ("8") are kept; pages from other formats
  // use libtiff's defaults.
  std::string mode = "w";
  if (page.source_format == Format::Tiff) {
    mode += page.tiff.big_endian ? "b" : "l";
    if (page.tiff.big_tiff) mode += "8";
  }
  TIFF* out = open_tiff(path, mode.c_str(), out_messages);
  if (out == nullptr) return out_messages.error;
  // The closers close the output and the source on every return.
  TiffCloser closer{out};

  const int count = keep_pages ? page.source_page_count : 1;
  for (int d = 0; d < count; ++d) {
    std::string why;
    // A single-page source writes only the edited page, whatever source_page holds.
    if (d == page.source_page || !keep_pages) {
      why = write_edited_page(page, out, options, out_messages);
    } else if (!TIFFSetDirectory(in.tiff, static_cast<tdir_t>(d))) {
      why = "page " + std::to_string(d + 1) + " of \"" + page.source_path + "\" cannot be read: " +
            fail(in_messages, "damaged directory");
    } else {
      why = copy_page_raw(in.tiff, out, d, in_messages, out_messages);
    }
    // Each page's directory is written after its tags and strips, which starts the next directory.
    if (why.empty() && !TIFFWriteDirectory(out)) why = fail(out_messages, "the page directory cannot be written");
    if (!why.empty()) return why;
  }
  if (!TIFFFlush(out)) return fail(out_messages, "the file cannot be written");
  // Every write failure shows in a return value above; the file is complete here.
  return {};
}

}  // namespace imaging::detail
