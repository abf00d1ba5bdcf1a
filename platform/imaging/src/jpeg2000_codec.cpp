// JPEG 2000 (JP2 files and bare code streams) through OpenJPEG, whose errors arrive through a
// message callback and a false result. OpenJPEG keeps no resolution that it reports or writes,
// so a JPEG 2000 page has none.
#include <openjpeg.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "codecs.h"
#include "input_file.h"
#include "rows.h"

namespace imaging::detail {

namespace {

// Gathers the text of OpenJPEG's error callback so that a failed call can report why.
struct Messages {
  std::string error;
};

// Keeps only the first error, with its trailing newlines removed; later messages are usually
// consequences of the first.
void on_error(const char* text, void* data) {
  auto* messages = static_cast<Messages*>(data);
  if (!messages->error.empty() || text == nullptr) return;
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  messages->error = line;
}

// Drops warnings and info messages.
void on_quiet(const char*, void*) {}

// Owns the three OpenJPEG objects, so every early return frees them. The stream is destroyed
// first; when a reader stream was given close_file, destroying it also closes the file.
struct Handles {
  opj_codec_t* codec = nullptr;
  opj_stream_t* stream = nullptr;
  opj_image_t* image = nullptr;
  ~Handles() {
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    if (image) opj_image_destroy(image);
  }
};

// Must run after the codec is created and before setup, so that setup errors reach messages, which
// must outlive the codec.
void quiet_handlers(opj_codec_t* codec, Messages& messages) {
  opj_set_error_handler(codec, on_error, &messages);
  opj_set_warning_handler(codec, on_quiet, nullptr);
  opj_set_info_handler(codec, on_quiet, nullptr);
}

// Scales a sample of any precision to 8 bits. Signed samples are shifted up by half their range
// and everything is clamped to [0, 2^prec - 1]. Above 8 bits the low bits are dropped: 12-bit 4095
// becomes 4095 >> 4 = 255. Below 8 bits the value is stretched: 4-bit 7 becomes 7 * 255 / 15 =
// 119. Signed 12-bit -2048 becomes 0.
std::uint8_t to_byte(OPJ_INT32 value, const opj_image_comp_t& c) {
  std::int64_t v = value;
  if (c.sgnd) v += std::int64_t{1} << (c.prec - 1);
  const std::int64_t top = (std::int64_t{1} << c.prec) - 1;
  v = std::clamp<std::int64_t>(v, 0, top);
  if (c.prec > 8) return static_cast<std::uint8_t>(v >> (c.prec - 8));
  if (c.prec == 8) return static_cast<std::uint8_t>(v);
  return static_cast<std::uint8_t>(v * 255 / top);
}

// Sample of component c at page pixel (x, y); components may be subsampled.
OPJ_INT32 sample(const opj_image_t* image, int c, int x, int y) {
  const opj_image_comp_t& comp = image->comps[c];
  const OPJ_UINT32 cx = std::min<OPJ_UINT32>(static_cast<OPJ_UINT32>(x) / std::max<OPJ_UINT32>(1, comp.dx), comp.w - 1);
  const OPJ_UINT32 cy = std::min<OPJ_UINT32>(static_cast<OPJ_UINT32>(y) / std::max<OPJ_UINT32>(1, comp.dy), comp.h - 1);
  return comp.data[static_cast<std::size_t>(cy) * comp.w + cx];
}

// Rounds to nearest before clamping: 127.6 gives 128, -3 gives 0.
std::uint8_t clamp_byte(double v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); }

// A read of zero bytes returns (OPJ_SIZE_T)-1, the value OpenJPEG's read callback uses for end of
// data or failure.
OPJ_SIZE_T read_from_file(void* buffer, OPJ_SIZE_T size, void* data) {
  const std::size_t n = std::fread(buffer, 1, size, static_cast<std::FILE*>(data));
  return n > 0 ? n : static_cast<OPJ_SIZE_T>(-1);
}

void close_file(void* data) { std::fclose(static_cast<std::FILE*>(data)); }

// A short write returns (OPJ_SIZE_T)-1 so the encoder stops rather than writing a truncated file.
OPJ_SIZE_T write_to_file(void* buffer, OPJ_SIZE_T size, void* data) {
  const std::size_t n = std::fwrite(buffer, 1, size, static_cast<std::FILE*>(data));
  return n == size ? n : static_cast<OPJ_SIZE_T>(-1);
}

// Skip and seek use fseeko so that offsets beyond the range of long still work.
OPJ_OFF_T skip_in_file(OPJ_OFF_T count, void* data) {
  return fseeko(static_cast<std::FILE*>(data), count, SEEK_CUR) == 0 ? count : -1;
}

OPJ_BOOL seek_in_file(OPJ_OFF_T offset, void* data) {
  return fseeko(static_cast<std::FILE*>(data), offset, SEEK_SET) == 0 ? OPJ_TRUE : OPJ_FALSE;
}

}  // namespace

// Decodes the first image of a JP2 file or bare code stream into a Grey, Rgb or Rgba page at 8
// bits a sample. The header is read and the page size checked before any pixel data is decoded, so
// an oversized page is refused cheaply.
DecodeResult read_jpeg2000(const std::string& path, Format format) {
  DecodeResult result;
  Messages messages;
  Handles h;
  h.codec = opj_create_decompress(format == Format::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  if (h.codec == nullptr) {
    result.error = "the JPEG 2000 decoder cannot be created";
    return result;
  }
  quiet_handlers(h.codec, messages);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // On setup failure messages.error may be empty, which load reports as damaged data.
  if (!opj_setup_decoder(h.codec, &parameters)) {
    result.error = messages.error;
    return result;
  }
  std::FILE* file = open_input_file(path, result.error);
  if (file == nullptr) return result;
  h.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  // The stream has not yet taken the file, so it is closed here.
  if (h.stream == nullptr) {
    std::fclose(file);
    result.error = "out of memory";
    return result;
  }
  // The stream owns the file from here and closes it when it is destroyed.
  opj_stream_set_user_data(h.stream, file, close_file);
  // Tells OpenJPEG the file length; a failing ftell gives -1, which is clamped to 0.
  std::fseek(file, 0, SEEK_END);
  opj_stream_set_user_data_length(h.stream, static_cast<OPJ_UINT64>(std::max<long>(0, std::ftell(file))));
  std::rewind(file);
  opj_stream_set_read_function(h.stream, read_from_file);
  opj_stream_set_skip_function(h.stream, skip_in_file);
  opj_stream_set_seek_function(h.stream, seek_in_file);
  if (!opj_read_header(h.stream, h.codec, &h.image) || h.image == nullptr) {
    result.error = messages.error.empty() ? "the header cannot be read" : messages.error;
    return result;
  }
  // Width and height come from the image's corner coordinates.
  const std::uint64_t width = h.image->x1 - h.image->x0, height = h.image->y1 - h.image->y0;
  result.error = check_page_size(width, height);
  if (!result.error.empty()) return result;
  // At least one component is needed for any pixel, and at most 16 are accepted.
  if (h.image->numcomps == 0 || h.image->numcomps > 16) {
    result.error = "unsupported number of components";
    return result;
  }
  if (!opj_decode(h.codec, h.stream, h.image) || !opj_end_decompress(h.codec, h.stream)) {
    result.error = messages.error.empty() ? "the image data cannot be decoded" : messages.error;
    return result;
  }
  const opj_image_t* image = h.image;
  const int n = static_cast<int>(image->numcomps);
  for (int c = 0; c < n; ++c) {
    const opj_image_comp_t& comp = image->comps[c];
    // Each component is checked before any sampling: a precision of 0 would make to_byte shift by
    // -1, and one above 31 would overflow its 64-bit arithmetic.
    if (comp.data == nullptr || comp.w == 0 || comp.h == 0 || comp.prec == 0 || comp.prec > 31) {
      result.error = "component " + std::to_string(c) + " holds no usable samples";
      return result;
    }
  }
  // Colour conversion applies only when OpenJPEG reports sYCC and there are three or more
  // components.
  const bool ycc = image->color_space == OPJ_CLRSPC_SYCC && n >= 3;
  // One component becomes Grey, three Rgb, and two or four or more Rgba. Two components are
  // treated as grey plus alpha, and components beyond the fourth are ignored.
  PixelFormat pixel_format = n == 1 ? PixelFormat::Grey : n == 3 ? PixelFormat::Rgb : PixelFormat::Rgba;
  auto page = std::make_unique<Page>();
  const int w = static_cast<int>(width), ht = static_cast<int>(height);
  allocate_pixels(*page, w, ht, pixel_format);
  for (int y = 0; y < ht; ++y) {
    std::uint8_t* out = page->row(y);
    for (int x = 0; x < w; ++x) {
      if (n == 1) {
        *out++ = to_byte(sample(image, 0, x, y), image->comps[0]);
        continue;
      }
      if (n == 2) {  // grey and alpha
        const std::uint8_t g = to_byte(sample(image, 0, x, y), image->comps[0]);
        *out++ = g, *out++ = g, *out++ = g;
        *out++ = to_byte(sample(image, 1, x, y), image->comps[1]);
        continue;
      }
      std::uint8_t r = to_byte(sample(image, 0, x, y), image->comps[0]);
      std::uint8_t g = to_byte(sample(image, 1, x, y), image->comps[1]);
      std::uint8_t b = to_byte(sample(image, 2, x, y), image->comps[2]);
      if (ycc) {
        // Converts YCbCr to RGB with Cb and Cr centred on 128, so Y 100, Cb 128, Cr 128 gives 100,
        // 100, 100.
        const double yy = r, cb = g - 128.0, cr = b - 128.0;
        r = clamp_byte(yy + 1.402 * cr);
        g = clamp_byte(yy - 0.344136 * cb - 0.714136 * cr);
        b = clamp_byte(yy + 1.772 * cb);
      }
      *out++ = r, *out++ = g, *out++ = b;
      if (n > 3) *out++ = to_byte(sample(image, 3, x, y), image->comps[3]);
    }
  }
  // The page is always 8 bits a sample here, whatever the component precision was, so a later save
  // writes 8-bit samples.
  page->stored_bits = 8;
  result.page = std::move(page);
  return result;
}

// Encodes the page as 1 (grey), 3 (RGB) or 4 (RGBA) unsigned 8-bit components at full resolution.
// A grey page that has alpha is written as RGBA. Returns an empty string on success or the reason
// for failure.
std::string write_jpeg2000(const Page& page, const std::string& path, Format format) {
  const bool alpha = page_has_alpha(page);
  const bool grey = page_is_grey(page) && !alpha;
  const int n = grey ? 1 : alpha ? 4 : 3;
  // Entries past n stay zeroed and are not passed to opj_image_create.
  opj_image_cmptparm_t parameters[4];
  std::memset(parameters, 0, sizeof parameters);
  for (int c = 0; c < n; ++c) {
    parameters[c].dx = parameters[c].dy = 1;
    parameters[c].w = static_cast<OPJ_UINT32>(page.width);
    parameters[c].h = static_cast<OPJ_UINT32>(page.height);
    parameters[c].prec = 8;
    parameters[c].sgnd = 0;
  }
  Handles h;
  h.image = opj_image_create(static_cast<OPJ_UINT32>(n), parameters, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
  if (h.image == nullptr) return "out of memory";
  h.image->x0 = h.image->y0 = 0;
  h.image->x1 = static_cast<OPJ_UINT32>(page.width);
  h.image->y1 = static_cast<OPJ_UINT32>(page.height);
  // The fourth component is marked as alpha so readers treat it as opacity, not colour.
  if (alpha) h.image->comps[3].alpha = 1;

  // Sized for an RGB row; the grey path uses only its first width bytes.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(page.width) * 3);
  for (int y = 0; y < page.height; ++y) {
    // Components are not subsampled, so each holds width samples per row and pixel (x, y) sits at
    // y * width + x.
    const std::size_t base = static_cast<std::size_t>(y) * page.width;
    if (grey) {
      row_to_grey(page, y, row.data());
      for (int x = 0; x < page.width; ++x) h.image->comps[0].data[base + x] = row[x];
      continue;
    }
    if (alpha) {
      for (int x = 0; x < page.width; ++x) {
        const Rgba c = pixel_at(page, x, y);
        h.image->comps[0].data[base + x] = c.red;
        h.image->comps[1].data[base + x] = c.green;
        h.image->comps[2].data[base + x] = c.blue;
        h.image->comps[3].data[base + x] = c.alpha;
      }
      continue;
    }
    row_to_rgb(page, y, row.data());
    for (int x = 0; x < page.width; ++x) {
      for (int c = 0; c < 3; ++c) h.image->comps[c].data[base + x] = row[3 * x + c];
    }
  }

  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  settings.tcp_numlayers = 1;
  settings.tcp_rates[0] = 0;  // lossless: the page was edited, not recompressed
  // With a rate of 0 for the single layer, the encoder is given no target size to reduce the data
  // to.
  settings.cp_disto_alloc = 1;
  // The colour transform between components is enabled only when there are at least three of them.
  settings.tcp_mct = n >= 3 ? 1 : 0;
  // Adds one resolution level for each halving of the shorter side that keeps it at least 2, up to
  // 6 levels. A 100 x 40 page gives 40, 20, 10, 5, 2, so 6; a 3 x 3 page gives 2; a page one pixel
  // high gives 1.
  int resolutions = 1;
  for (int side = std::min(page.width, page.height); side >= 2 && resolutions < 6; side /= 2) ++resolutions;
  settings.numresolution = resolutions;

  Messages messages;
  h.codec = opj_create_compress(format == Format::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  if (h.codec == nullptr) return "the JPEG 2000 encoder cannot be created";
  quiet_handlers(h.codec, messages);
  if (!opj_setup_encoder(h.codec, &settings, h.image)) return messages.error.empty() ? "bad encoder settings" : messages.error;

  // The file is opened only after encoder setup succeeded, so a bad setting leaves no file behind.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::strerror(errno);
  h.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  bool ok = h.stream != nullptr;
  if (ok) {
    // No close callback is given here: the file is flushed and closed below, whatever happened, so
    // that flush and close errors can be reported.
    opj_stream_set_user_data(h.stream, file, nullptr);
    opj_stream_set_write_function(h.stream, write_to_file);
    opj_stream_set_skip_function(h.stream, skip_in_file);
    opj_stream_set_seek_function(h.stream, seek_in_file);
    ok = opj_start_compress(h.codec, h.image, h.stream) && opj_encode(h.codec, h.stream) &&
         opj_end_compress(h.codec, h.stream);
  }
  // errno is copied before fflush and fclose can change it.
  const int write_errno = errno;
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  const bool closed = std::fclose(file) == 0;
  if (!ok) return messages.error.empty() ? std::string("the image cannot be encoded: ") + std::strerror(write_errno) : messages.error;
  // Even when encoding succeeded, a failed flush or close means the data may not be on disk.
  if (!flushed || !closed) return std::strerror(errno);
  return {};
}

}  // namespace imaging::detail
