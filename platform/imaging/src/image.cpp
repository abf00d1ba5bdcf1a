/*
 * Loads a page file into an Image, saves it in a chosen format and exposes the page's pixels,
 * palette, transparency and rectangle selection. load reads only the leading bytes to pick a
 * decoder, and that decoder reopens the file by path. save writes through a replacement file: the
 * encoder writes its temporary path, which is committed only when encoding succeeded. Every
 * accessor and editor first checks for a page, so a default-constructed or moved-from Image gives
 * zeros, empty spans or nullopt, and edits do nothing.
 */
#include "imaging/image.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "codecs.h"
#include "input_file.h"
#include "page.h"
#include "pixel_ops.h"
#include "rows.h"
#include "os/replacement_file.h"

namespace imaging {

using detail::Page;

Image::Image() = default;
Image::~Image() = default;
Image::Image(Image&&) noexcept = default;
Image& Image::operator=(Image&&) noexcept = default;
Image::Image(std::unique_ptr<Page> page) : page_(std::move(page)) {}

namespace {

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

// Reads at most 16 bytes, enough for every signature that format_from_signature tests, and closes
// the file before the decoder opens the same path again.
LoadResult Image::load(const std::string& path) {
  LoadResult result;
  std::string why;
  std::FILE* file = detail::open_input_file(path, why);
  if (file == nullptr) {
    result.error = "Cannot open " + quoted(path) + ": " + why;
    return result;
  }
  char head[16];
  std::size_t n = std::fread(head, 1, sizeof head, file);
  // errno is taken before fclose, which may change it.
  int read_errno = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (read_errno != 0) {
    result.error = "Cannot read " + quoted(path) + ": " + std::strerror(read_errno);
    return result;
  }
  // A file that opens but yields no bytes gets its own message rather than the "not a ... image"
  // text that Unknown would give.
  if (n == 0) {
    result.error = "Cannot read " + quoted(path) + ": the file is empty";
    return result;
  }
  const Format format = format_from_signature(std::string_view(head, n));
  detail::DecodeResult decoded;
  switch (format) {
    case Format::Bmp: decoded = detail::read_bmp(path); break;
    case Format::Jpeg: decoded = detail::read_jpeg(path); break;
    case Format::Png: decoded = detail::read_png(path); break;
    case Format::Tiff: decoded = detail::read_tiff(path); break;
    case Format::Jp2:
    case Format::J2k: decoded = detail::read_jpeg2000(path, format); break;
    case Format::Unknown:
      result.error = "Cannot read " + quoted(path) +
                     ": it is not a JPEG, PNG, TIFF, JPEG 2000 or BMP image";
      return result;
  }
  // A decoder that returns no page and no text is reported as damaged data.
  if (!decoded.page) {
    result.error = "Cannot read the " + std::string(format_name(format)) + " image " +
                   quoted(path) + ": " + (decoded.error.empty() ? "damaged data" : decoded.error);
    return result;
  }
  // Recording the source format lets save with Format::Unknown write the file back in the format
  // it was read from.
  decoded.page->source_format = format;
  decoded.page->source_path = path;
  result.image = Image(std::move(decoded.page));
  return result;
}

// The quality is checked for every format, not only JPEG, so a bad value is refused before any
// file is touched.
SaveResult Image::save(const std::string& path, Format format, const SaveOptions& options) const {
  if (!page_) return {"There is no page to save to " + quoted(path) + "."};
  if (options.jpeg_quality < 1 || options.jpeg_quality > 100) {
    return {"Cannot write " + quoted(path) + ": the JPEG quality " +
            std::to_string(options.jpeg_quality) + " is not between 1 and 100"};
  }
  // Falls back first to the format the page was read from, then to JPEG; after these two lines
  // format is never Unknown, so the Unknown case below is never taken.
  if (format == Format::Unknown) format = page_->source_format;
  if (format == Format::Unknown) format = Format::Jpeg;

  // When the replacement file reports an error at construction, no encoder runs and that error is
  // returned; otherwise commit runs only after the encoder returned an empty string.
  os::ReplacementFile file(path);
  std::string why = file.error();
  if (why.empty()) {
    const std::string& temp = file.temp_path();
    switch (format) {
      case Format::Bmp: why = detail::write_bmp(*page_, temp); break;
      case Format::Jpeg: why = detail::write_jpeg(*page_, temp, options); break;
      case Format::Png: why = detail::write_png(*page_, temp); break;
      case Format::Tiff: why = detail::write_tiff(*page_, temp, options); break;
      case Format::Jp2:
      case Format::J2k: why = detail::write_jpeg2000(*page_, temp, format); break;
      case Format::Unknown: break;
    }
  }
  if (why.empty()) why = file.commit();
  if (!why.empty()) return {"Cannot write " + quoted(path) + ": " + why};
  return {};
}

// A page-less Image copies to another page-less Image.
Image Image::copy() const { return page_ ? Image(detail::copy_page(*page_)) : Image(); }

bool Image::is_valid() const { return page_ != nullptr; }
int Image::width() const { return page_ ? page_->width : 0; }
int Image::height() const { return page_ ? page_->height : 0; }
PixelFormat Image::pixel_format() const { return page_ ? page_->format : PixelFormat::Rgb; }
int Image::bits_per_pixel() const { return page_ ? imaging::bits_per_pixel(page_->format) : 0; }
Format Image::source_format() const { return page_ ? page_->source_format : Format::Unknown; }
double Image::x_dpi() const { return page_ ? page_->x_dpi : 0; }
double Image::y_dpi() const { return page_ ? page_->y_dpi : 0; }

// Coordinates outside the page, or no page, give all-zero colour, including alpha.
Rgba Image::pixel_color(int x, int y) const {
  if (!page_ || x < 0 || y < 0 || x >= page_->width || y >= page_->height) return Rgba{0, 0, 0, 0};
  return detail::pixel_at(*page_, x, y);
}

std::span<const Rgba> Image::palette() const {
  if (!page_) return {};
  return page_->palette;
}

void Image::set_palette_color(int index, Rgba color) {
  if (!page_ || index < 0 || index >= static_cast<int>(page_->palette.size())) return;
  page_->palette[index] = color;
}

// The first palette entry with alpha 0 is the transparent index; a palette of only opaque entries,
// or none, gives nullopt.
std::optional<int> Image::transparent_index() const {
  if (!page_) return std::nullopt;
  for (std::size_t i = 0; i < page_->palette.size(); ++i) {
    if (page_->palette[i].alpha == 0) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<Rgba> Image::transparent_color() const {
  return page_ ? page_->transparent_color : std::nullopt;
}

void Image::set_transparent_color(std::optional<Rgba> color) {
  if (!page_) return;
  // The key is stored with alpha 255, since only its colour takes part in matching.
  if (color) color->alpha = 255;
  page_->transparent_color = color;
}

void Image::strip_alpha() {
  if (page_) detail::strip_alpha(*page_);
}

void Image::clear_selection() {
  if (page_) page_->selection.clear();
}

// Orders the corners and clamps them to the page, so arguments may come in any order. For example
// (10, 5, -3, 20) on an 8 x 8 page gives left 0, top 5, right 7, bottom 7. Rectangles accumulate
// across calls until clear_selection; only one for which r.empty() is false is appended.
void Image::select_rectangle(int x1, int y1, int x2, int y2) {
  if (!page_) return;
  PixelRect r{std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0),
              std::min(std::max(x1, x2), page_->width - 1),
              std::min(std::max(y1, y2), page_->height - 1)};
  if (!r.empty()) page_->selection.push_back(r);
}

std::span<const PixelRect> Image::selection() const {
  if (!page_) return {};
  return page_->selection;
}

void Image::whiten_selection() {
  if (page_) detail::whiten_selection(*page_);
}

}  // namespace imaging
