// JPEG through libjpeg(-turbo). libjpeg reports errors by calling error_exit, which must not
// return; here it jumps back to the step that called the library, so a damaged file becomes an
// error text. Each step that calls the library holds only trivially destructible locals, since
// the jump skips destructors.
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "codecs.h"
#include "input_file.h"
#include "rows.h"

namespace imaging::detail {

namespace {

// manager must stay the first member: on_error turns cinfo->err, which points at manager, back
// into the whole JpegError.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Formats libjpeg's message into the buffer and jumps to the setjmp of whichever step is running,
// which then returns false.
[[noreturn]] void on_error(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

void on_message(j_common_ptr cinfo, int level) {
  // A file that ends early, or whose coded data stops at a marker before the image is complete,
  // is an error: libjpeg would fill the missing rows with grey (decoding every one of them, so a
  // few hundred bytes claiming a huge page would take seconds), and a save would make that loss
  // permanent. Other warnings and traces are not shown.
  if (level < 0 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER))
    on_error(cinfo);
}

// Must run before create_reader or write_rows, since those set cinfo.err to this manager.
void install(JpegError& error) {
  jpeg_std_error(&error.manager);
  error.manager.error_exit = on_error;
  error.manager.emit_message = on_message;
  error.message[0] = '\0';
}

// created says whether jpeg_destroy_decompress is needed, since an error may jump out before
// jpeg_create_decompress completes.
struct Reader {
  jpeg_decompress_struct cinfo;
  JpegError error;
  bool created = false;
};

// The error manager is attached before creation because creation itself can report errors.
bool create_reader(Reader& r, std::FILE* file) {
  r.cinfo.err = &r.error.manager;
  if (setjmp(r.error.jump)) return false;
  jpeg_create_decompress(&r.cinfo);
  r.created = true;
  jpeg_stdio_src(&r.cinfo, file);
  jpeg_read_header(&r.cinfo, TRUE);
  return true;
}

// The accurate integer DCT is chosen so decoded values do not vary with the fastest method
// available.
bool start_reading(Reader& r, J_COLOR_SPACE out) {
  if (setjmp(r.error.jump)) return false;
  r.cinfo.out_color_space = out;
  r.cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&r.cinfo);
  return true;
}

// Decodes straight into the page rows.
bool read_rows(Reader& r, Page& page) {
  if (setjmp(r.error.jump)) return false;
  JSAMPROW rows[16];
  while (r.cinfo.output_scanline < r.cinfo.output_height) {
    const JDIMENSION first = r.cinfo.output_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(16, r.cinfo.output_height - first);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = page.row(static_cast<int>(first + i));
    jpeg_read_scanlines(&r.cinfo, rows, count);
  }
  jpeg_finish_decompress(&r.cinfo);
  return true;
}

// CMYK (Adobe files store it inverted) decoded a row at a time and turned into RGB.
bool read_cmyk_rows(Reader& r, Page& page, std::uint8_t* cmyk) {
  if (setjmp(r.error.jump)) return false;
  const bool inverted = r.cinfo.saw_Adobe_marker;
  while (r.cinfo.output_scanline < r.cinfo.output_height) {
    const int y = static_cast<int>(r.cinfo.output_scanline);
    JSAMPROW row = cmyk;
    jpeg_read_scanlines(&r.cinfo, &row, 1);
    std::uint8_t* out = page.row(y);
    for (int x = 0; x < page.width; ++x) {
      int c = cmyk[4 * x], m = cmyk[4 * x + 1], yl = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
      if (!inverted) {
        c = 255 - c, m = 255 - m, yl = 255 - yl, k = 255 - k;
      }
      out[3 * x] = static_cast<std::uint8_t>(c * k / 255);
      out[3 * x + 1] = static_cast<std::uint8_t>(m * k / 255);
      out[3 * x + 2] = static_cast<std::uint8_t>(yl * k / 255);
    }
  }
  jpeg_finish_decompress(&r.cinfo);
  return true;
}

// created plays the same part as in Reader, for jpeg_destroy_compress.
struct Writer {
  jpeg_compress_struct cinfo;
  JpegError error;
  bool created = false;
};

// Writes the whole page as grey or RGB JPEG. temp_row must hold 3 * width bytes and is used only
// when the page's own rows are not in the output layout.
bool write_rows(Writer& w, const Page& page, std::FILE* file, int quality, bool grey,
                std::uint8_t* temp_row) {
  w.cinfo.err = &w.error.manager;
  if (setjmp(w.error.jump)) return false;
  jpeg_create_compress(&w.cinfo);
  w.created = true;
  jpeg_stdio_dest(&w.cinfo, file);
  w.cinfo.image_width = static_cast<JDIMENSION>(page.width);
  w.cinfo.image_height = static_cast<JDIMENSION>(page.height);
  w.cinfo.input_components = grey ? 1 : 3;
  w.cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&w.cinfo);
  jpeg_set_quality(&w.cinfo, quality, TRUE);
  // The resolution is written only when both axes are known, in dots per inch and rounded: 299.6
  // becomes 300.
  if (page.x_dpi > 0 && page.y_dpi > 0) {
    w.cinfo.write_JFIF_header = TRUE;
    w.cinfo.density_unit = 1;
    w.cinfo.X_density = static_cast<UINT16>(std::clamp(page.x_dpi + 0.5, 1.0, 65535.0));
    w.cinfo.Y_density = static_cast<UINT16>(std::clamp(page.y_dpi + 0.5, 1.0, 65535.0));
  }
  jpeg_start_compress(&w.cinfo, TRUE);
  // Grey pages written as grey and Rgb pages written as RGB are passed straight from their rows,
  // 16 at a time; other formats are converted one row at a time.
  const bool direct = grey ? page.format == PixelFormat::Grey : page.format == PixelFormat::Rgb;
  JSAMPROW rows[16];
  while (w.cinfo.next_scanline < w.cinfo.image_height) {
    const int y = static_cast<int>(w.cinfo.next_scanline);
    if (direct) {
      const int count = std::min(16, page.height - y);
      // const_cast only satisfies libjpeg's row type; the compressor only reads these rows.
      for (int i = 0; i < count; ++i) rows[i] = const_cast<std::uint8_t*>(page.row(y + i));
      jpeg_write_scanlines(&w.cinfo, rows, static_cast<JDIMENSION>(count));
    } else {
      if (grey) {
        row_to_grey(page, y, temp_row);
      } else {
        row_to_rgb(page, y, temp_row);
      }
      rows[0] = temp_row;
      jpeg_write_scanlines(&w.cinfo, rows, 1);
    }
  }
  jpeg_finish_compress(&w.cinfo);
  return true;
}

}  // namespace

// Cleanup closes the file and, once created, destroys the decompressor on every return below.
DecodeResult read_jpeg(const std::string& path) {
  DecodeResult result;
  std::FILE* file = open_input_file(path, result.error);
  if (file == nullptr) return result;
  Reader reader;
  install(reader.error);
  struct Cleanup {
    Reader& r;
    std::FILE* f;
    ~Cleanup() {
      if (r.created) jpeg_destroy_decompress(&r.cinfo);
      std::fclose(f);
    }
  } cleanup{reader, file};

  if (!create_reader(reader, file)) {
    result.error = reader.error.message;
    return result;
  }
  // The size is checked right after the header, before any pixel data is decoded.
  result.error = check_page_size(reader.cinfo.image_width, reader.cinfo.image_height);
  if (!result.error.empty()) return result;

  const J_COLOR_SPACE space = reader.cinfo.jpeg_color_space;
  // CMYK and YCCK files are both decoded as CMYK and converted to RGB by read_cmyk_rows.
  const bool cmyk = space == JCS_CMYK || space == JCS_YCCK;
  const bool grey = space == JCS_GRAYSCALE;
  auto page = std::make_unique<Page>();
  if (!start_reading(reader, grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB)) {
    result.error = reader.error.message;
    return result;
  }
  // The page is sized from the output dimensions, known only after jpeg_start_decompress.
  allocate_pixels(*page, static_cast<int>(reader.cinfo.output_width),
                  static_cast<int>(reader.cinfo.output_height),
                  grey ? PixelFormat::Grey : PixelFormat::Rgb);
  bool ok;
  if (cmyk) {
    // The CMYK row buffer is owned here, outside the function that calls setjmp, so the jump skips
    // no destructor that would free it.
    std::vector<std::uint8_t> cmyk_row(static_cast<std::size_t>(page->width) * 4);
    ok = read_cmyk_rows(reader, *page, cmyk_row.data());
  } else {
    ok = read_rows(reader, *page);
  }
  if (!ok) {
    result.error = reader.error.message;
    return result;
  }
  // Unit 1 is per inch and unit 2 per centimetre, so 118 dots per cm becomes 299.72 dpi. Other
  // units leave the resolution at 0.
  if (reader.cinfo.density_unit == 1 || reader.cinfo.density_unit == 2) {
    const double per_inch = reader.cinfo.density_unit == 2 ? 2.54 : 1.0;
    page->x_dpi = reader.cinfo.X_density * per_inch;
    page->y_dpi = reader.cinfo.Y_density * per_inch;
  }
  page->stored_bits = 8;
  result.page = std::move(page);
  return result;
}

std::string write_jpeg(const Page& page, const std::string& path, const SaveOptions& options) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::strerror(errno);
  // Grey output needs a grey page without alpha; any alpha is dropped from the written JPEG.
  const bool grey = page_is_grey(page) && !page_has_alpha(page);
  std::vector<std::uint8_t> temp_row(static_cast<std::size_t>(page.width) * 3);
  Writer writer;
  install(writer.error);
  const bool ok = write_rows(writer, page, file, options.jpeg_quality, grey, temp_row.data());
  // The compressor is destroyed before the file is flushed and closed.
  if (writer.created) jpeg_destroy_compress(&writer.cinfo);
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  // errno is saved after the flush so a failed flush is still reported correctly after fclose
  // runs.
  const int flush_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!ok) return writer.error.message;
  if (!flushed || !closed) return std::strerror(flushed ? errno : flush_errno);
  return {};
}

}  // namespace imaging::detail
