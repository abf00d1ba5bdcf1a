/*
 * Builds the files the imaging tests load. It provides a temporary folder removed with its
 * contents on destruction, fixed pixel patterns and whole-file byte reads and writes. JPEG, PNG,
 * TIFF, JPEG 2000 and BMP writers fill pages from those patterns through libjpeg, libpng,
 * tiff_pages.h and OpenJPEG, and BMP bytes are put together here. Because every writer draws on
 * the same pattern functions, a test can compare loaded pixels with colour_pattern and its
 * siblings directly. tiff_page_bytes and tiff_page_count read TIFF files back through libtiff.
 */
#include "test_pages.h"

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tiff_pages.h"

namespace testpages {

using imaging::Rgba;

TempFolder::TempFolder() {
  // mkdtemp replaces the trailing X characters in place and creates the directory, so the pattern
  // is first copied into a writable NUL-terminated buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "corv_imaging_XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

TempFolder::~TempFolder() {
  // The error_code overload keeps the destructor from throwing if removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::names() const {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) out.push_back(entry.path().filename().string());
  // Sorted, because directory order is unspecified and tests compare against vectors in a fixed
  // order.
  std::sort(out.begin(), out.end());
  return out;
}

// Channels wrap modulo 256. At (10,10) the colour is (70, 110, 100), and alpha is always 255.
Rgba colour_pattern(int x, int y) {
  return Rgba{static_cast<std::uint8_t>(x * 7 % 256), static_cast<std::uint8_t>(y * 11 % 256),
              static_cast<std::uint8_t>((x + y) * 5 % 256), 255};
}

// Levels stay below 250; (3,4) gives 9 + 20 = 29.
std::uint8_t grey_pattern(int x, int y) { return static_cast<std::uint8_t>((x * 3 + y * 5) % 250); }

// A checkerboard of cells 3 pixels wide and 2 high: (0,0) to (2,1) is one black cell.
bool black_pattern(int x, int y) { return ((x / 3) + (y / 2)) % 2 == 0; }

// With 4 entries, (1,0) gives 7 % 4 = 3.
std::uint8_t index_pattern(int x, int y, int entries) { return static_cast<std::uint8_t>((x * 7 + y * 45) % entries); }

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncates an existing file before writing.
void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_jpeg(const std::string& path, int w, int h, bool grey, int quality, int dpi) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // JFIF density unit 1 means dots per inch. Without a dpi, the unit is 0 and the density 1:1
  // gives only the aspect ratio.
  cinfo.density_unit = dpi > 0 ? 1 : 0;
  cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(dpi > 0 ? dpi : 1);
  jpeg_start_compress(&cinfo, TRUE);
  // Room for three bytes per pixel; grey pages use only the first w bytes.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (grey) {
        row[x] = grey_pattern(x, y);
      } else {
        Rgba c = colour_pattern(x, y);
        row[3 * x] = c.red, row[3 * x + 1] = c.green, row[3 * x + 2] = c.blue;
      }
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(f);
}

namespace {

// Shared PNG writer. fill writes one row for each y into a buffer of 4 bytes per pixel plus 8,
// which is enough for every colour type used here. A palette also sets tRNS from the palette
// alphas.
void write_png(const std::string& path, int w, int h, int colour_type, int bits,
               const std::function<void(int y, std::uint8_t* row)>& fill, const std::vector<Rgba>* palette, int dpi) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, bits, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    std::vector<png_color> colours;
    std::vector<png_byte> alpha;
    for (const Rgba& c : *palette) {
      colours.push_back(png_color{c.red, c.green, c.blue});
      alpha.push_back(c.alpha);
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
  }
  if (dpi > 0) {
    // pHYs counts pixels per metre: 300 / 0.0254 = 11811.02, rounded to 11811.
    const auto ppm = static_cast<png_uint_32>(dpi / 0.0254 + 0.5);
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4 + 8);
  for (int y = 0; y < h; ++y) {
    fill(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

}  // namespace

void write_png_rgba(const std::string& path, int w, int h) {
  write_png(path, w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, [w](int y, std::uint8_t* row) {
    for (int x = 0; x < w; ++x) {
      Rgba c = colour_pattern(x, y);
      row[4 * x] = c.red, row[4 * x + 1] = c.green, row[4 * x + 2] = c.blue;
      // Alpha varies across the page, so an alpha round trip is checked on many values.
      row[4 * x + 3] = static_cast<std::uint8_t>((x * 13 + y) % 256);
    }
  }, nullptr, 0);
}

void write_png_rgb(const std::string& path, int w, int h, int dpi) {
  write_png(path, w, h, PNG_COLOR_TYPE_RGB, 8, [w](int y, std::uint8_t* row) {
    for (int x = 0; x < w; ++x) {
      Rgba c = colour_pattern(x, y);
      row[3 * x] = c.red, row[3 * x + 1] = c.green, row[3 * x + 2] = c.blue;
    }
  }, nullptr, dpi);
}

void write_png_grey(const std::string& path, int w, int h) {
  write_png(path, w, h, PNG_COLOR_TYPE_GRAY, 8, [w](int y, std::uint8_t* row) {
    for (int x = 0; x < w; ++x) row[x] = grey_pattern(x, y);
  }, nullptr, 0);
}

void write_png_palette(const std::string& path, int w, int h, const std::vector<Rgba>& palette) {
  const int n = static_cast<int>(palette.size());
  write_png(path, w, h, PNG_COLOR_TYPE_PALETTE, 8, [w, n](int y, std::uint8_t* row) {
    for (int x = 0; x < w; ++x) row[x] = index_pattern(x, y, n);
  }, &palette, 0);
}

void write_tiff(const std::string& path, const std::vector<TiffPage>& pages) {
  std::vector<test_pages::TiffPage> tiff_pages;
  for (const TiffPage& p : pages) {
    test_pages::TiffPage page;
    page.width = p.width;
    page.height = p.height;
    page.bits = p.bits;
    page.samples = p.samples;
    page.photometric = p.photometric;
    page.compression = p.compression;
    page.xres = page.yres = p.dpi;
    const bool fax = p.compression == COMPRESSION_CCITTFAX4 || p.compression == COMPRESSION_CCITTFAX3;
    page.rows_per_strip = fax ? 0 : 8;
    if (!p.palette.empty()) {
      // The colour map has three blocks of 2^bits entries, red then green then blue. Palette
      // colours fill the start of each block and the rest stay 0. Multiplying by 257 maps 8-bit
      // values onto TIFF's 16-bit range: 200 becomes 51400 and 255 becomes 65535.
      const std::size_t entries = std::size_t{1} << p.bits;
      page.colour_map.assign(3 * entries, 0);
      for (std::size_t i = 0; i < p.palette.size(); ++i) {
        page.colour_map[i] = p.palette[i].red * 257;
        page.colour_map[entries + i] = p.palette[i].green * 257;
        page.colour_map[2 * entries + i] = p.palette[i].blue * 257;
      }
    }
    // The lambda copies p, so the filler stays valid after the loop. The seed shifts the pattern
    // along x, so pages of the same form still differ.
    page.fill_row = [p](int y, std::uint8_t* row) {
      for (int x = 0; x < p.width; ++x) {
        if (p.bits == 1) {
          bool black = black_pattern(x + p.seed, y);
          // Under MINISWHITE a set bit is black; otherwise a set bit is white.
          bool one = p.photometric == PHOTOMETRIC_MINISWHITE ? black : !black;
          if (one) test_pages::set_bit(row, x);
        } else if (p.photometric == PHOTOMETRIC_PALETTE) {
          row[x] = index_pattern(x + p.seed, y, static_cast<int>(p.palette.size()));
        } else if (p.samples == 1) {
          row[x] = grey_pattern(x + p.seed, y);
        } else {
          Rgba c = colour_pattern(x + p.seed, y);
          row[3 * x] = c.red, row[3 * x + 1] = c.green, row[3 * x + 2] = c.blue;
        }
      }
    };
    tiff_pages.push_back(std::move(page));
  }
  test_pages::write_tiff_pages(path, tiff_pages);
}

std::vector<std::uint8_t> tiff_page_bytes(const std::string& path, int index) {
  std::vector<std::uint8_t> out;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (tif == nullptr) return out;
  if (TIFFSetDirectory(tif, static_cast<tdir_t>(index))) {
    // Each strip is decoded into a buffer of the full strip size, and only the n bytes returned
    // are kept, so a short last strip adds only its own rows. A file that cannot be opened or
    // lacks the page gives an empty vector.
    std::vector<std::uint8_t> strip(TIFFStripSize(tif));
    for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
      tmsize_t n = TIFFReadEncodedStrip(tif, s, strip.data(), static_cast<tmsize_t>(strip.size()));
      if (n > 0) out.insert(out.end(), strip.begin(), strip.begin() + n);
    }
  }
  TIFFClose(tif);
  return out;
}

int tiff_page_count(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  // 0 when the file cannot be opened.
  if (tif == nullptr) return 0;
  int n = TIFFNumberOfDirectories(tif);
  TIFFClose(tif);
  return n;
}

void write_jpeg2000(const std::string& path, int w, int h, bool jp2) {
  opj_image_cmptparm_t parms[3] = {};
  for (auto& p : parms) {
    p.dx = p.dy = 1;
    p.w = w;
    p.h = h;
    p.prec = 8;
  }
  // Three 8-bit components at full resolution, filled from colour_pattern in row-major order.
  opj_image_t* image = opj_image_create(3, parms, OPJ_CLRSPC_SRGB);
  image->x1 = w;
  image->y1 = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgba c = colour_pattern(x, y);
      image->comps[0].data[y * w + x] = c.red;
      image->comps[1].data[y * w + x] = c.green;
      image->comps[2].data[y * w + x] = c.blue;
    }
  }
  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  // One quality layer at rate 0 with distortion allocation. OpenJPEG takes rate 0 as no rate
  // limit, which fits the round-trip cases that compare JPEG 2000 pixels exactly.
  settings.tcp_numlayers = 1;
  settings.tcp_rates[0] = 0;
  settings.cp_disto_alloc = 1;
  settings.numresolution = 3;
  // Applies the multiple-component colour transform to the three channels.
  settings.tcp_mct = 1;
  opj_codec_t* codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  opj_setup_encoder(codec, &settings, image);
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  opj_start_compress(codec, image, stream);
  opj_encode(codec, stream);
  opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
}

namespace {

// Little-endian 16- and 32-bit fields, as BMP headers store them.
void put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A 14-byte file header and a 40-byte info header come first, then 4 bytes per palette entry, and
// the pixels start after that: with 2 colours the offset is 62, with 4 it is 70. A positive height
// means rows are stored bottom-up, and compression 0 means uncompressed.
std::string bmp_header(int w, int h, int bpp, int colours, int dpi, std::size_t image_size) {
  std::string s = "BM";
  const std::uint32_t offset = 14 + 40 + 4 * colours;
  put32(s, static_cast<std::uint32_t>(offset + image_size));
  put32(s, 0);
  put32(s, offset);
  put32(s, 40);
  put32(s, w);
  put32(s, h);
  put16(s, 1);
  put16(s, bpp);
  put32(s, 0);
  put32(s, static_cast<std::uint32_t>(image_size));
  // 150 dpi gives 5905.51 + 0.5, stored as 5906 pixels per metre; dpi 0 gives 0.
  const auto ppm = static_cast<std::uint32_t>(dpi / 0.0254 + 0.5);
  put32(s, ppm);
  put32(s, ppm);
  put32(s, colours);
  put32(s, 0);
  return s;
}

}  // namespace

void write_bmp24(const std::string& path, int w, int h, int dpi) {
  // Rows are padded to 4 bytes: 45 pixels of 3 bytes is 135, padded to 136.
  const std::size_t stride = (w * 3 + 3) / 4 * 4;
  std::string s = bmp_header(w, h, 24, 0, dpi, stride * h);
  // Bottom row first, each pixel in blue, green, red order.
  for (int y = h - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < w; ++x) {
      Rgba c = colour_pattern(x, y);
      row[3 * x] = static_cast<char>(c.blue), row[3 * x + 1] = static_cast<char>(c.green);
      row[3 * x + 2] = static_cast<char>(c.red);
    }
    s += row;
  }
  write_bytes(path, s);
}

void write_bmp8(const std::string& path, int w, int h, const std::vector<Rgba>& palette) {
  // 45 one-byte indices pad to 48.
  const std::size_t stride = (w + 3) / 4 * 4;
  const int n = static_cast<int>(palette.size());
  std::string s = bmp_header(w, h, 8, n, 0, stride * h);
  for (const Rgba& c : palette) {
    s.push_back(static_cast<char>(c.blue));
    s.push_back(static_cast<char>(c.green));
    s.push_back(static_cast<char>(c.red));
    s.push_back('\0');
  }
  for (int y = h - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < w; ++x) row[x] = static_cast<char>(index_pattern(x, y, n));
    s += row;
  }
  write_bytes(path, s);
}

void write_bmp1(const std::string& path, int w, int h) {
  // One bit per pixel, padded to whole 32-bit words: 45 pixels need 2 words, which is 8 bytes.
  const std::size_t stride = ((w + 31) / 32) * 4;
  std::string s = bmp_header(w, h, 1, 2, 0, stride * h);
  // Entry 0 white, entry 1 black.
  s += std::string("\xFF\xFF\xFF\0\0\0\0\0", 8);
  for (int y = h - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < w; ++x) {
      // The leftmost pixel sits in the high bit of each byte; a black cell sets its bit, which
      // selects palette entry 1.
      if (black_pattern(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    s += row;
  }
  write_bytes(path, s);
}

}  // namespace testpages
