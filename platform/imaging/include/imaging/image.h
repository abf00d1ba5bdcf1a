// One page image: read from a file by its content, drawn at a zoom, whitened inside selected
// rectangles and written back, whole or not at all.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "imaging/format.h"
#include "imaging/limits.h"
#include "imaging/pixel.h"

class QImage;
class QPainter;
class QRect;

namespace imaging {

namespace detail {
struct Page;
}

struct SaveOptions {
  int jpeg_quality = 90;  // 1 to 100; JPEG files and JPEG-compressed TIFF pages
};

// An error text, empty on success.
struct SaveResult {
  std::string error;
  explicit operator bool() const { return error.empty(); }
};

struct LoadResult;

class Image {
 public:
  // An empty image: no page (is_valid() is false).
  Image();
  ~Image();
  Image(Image&&) noexcept;
  Image& operator=(Image&&) noexcept;
  Image(const Image&) = delete;  // a page can be large: copies are made on purpose with copy()
  Image& operator=(const Image&) = delete;

  // Reads the file, recognising its format from its content (the file name does not count).
  // A TIFF opens at its first page. Never ends the process: a damaged file, an unknown format,
  // a missing file or a page above the pixel limit gives an error text.
  static LoadResult load(const std::string& path);

  // Writes the page whole: to a temporary file in the destination's folder, renamed over the
  // destination only when every byte is written. Format::Unknown writes the page's own format.
  // A TIFF page read from a multi-page file is written back in its place among the file's other
  // pages (copied unchanged from the file it was read from), with its compression and
  // resolution. On failure the destination is untouched and the error says why.
  SaveResult save(const std::string& path, Format format = Format::Unknown,
                  const SaveOptions& options = {}) const;

  // An independent copy: pixels, palette, transparency, resolution and selection.
  Image copy() const;

  bool is_valid() const;
  int width() const;
  int height() const;
  PixelFormat pixel_format() const;
  int bits_per_pixel() const;
  Format source_format() const;  // what the page was read from; Unknown for an empty image

  // Dots per inch as stored in the file; 0 when the file gives none (the caller picks a size).
  double x_dpi() const;
  double y_dpi() const;
  bool has_resolution() const { return x_dpi() > 0 && y_dpi() > 0; }

  // The colour of one pixel; transparent black outside the page.
  Rgba pixel_color(int x, int y) const;

  // Palette pages (Bilevel, Palette): their entries; empty for the others.
  std::span<const Rgba> palette() const;
  void set_palette_color(int index, Rgba color);  // ignored for an index outside the palette
  // The first palette entry that is fully transparent.
  std::optional<int> transparent_index() const;

  // Pixels of this colour (alpha ignored) draw transparent; PNG's colour key.
  std::optional<Rgba> transparent_color() const;
  void set_transparent_color(std::optional<Rgba> color);

  // Blends every partly transparent pixel or palette entry over white and makes it opaque;
  // an Rgba page becomes Rgb.
  void strip_alpha();

  // The selection: a union of rectangles, each limited to the page.
  void clear_selection();
  // Adds the rectangle between two corner pixels (both included, in either order).
  void select_rectangle(int x1, int y1, int x2, int y2);
  std::span<const PixelRect> selection() const;

  // Makes every selected pixel opaque white and leaves every other pixel as it was, in any
  // pixel format: a palette without white gains a white entry (a full one turns the page into
  // Rgb or Rgba first).
  void whiten_selection();

  // Drawing, nearest neighbour without smoothing. The page is scaled to
  // (int(width * zoom), int(height * zoom)).
  //   render_zoomed: the part `region` of the scaled page (in its pixels) as an image of that
  //   region's size, clipped to the scaled page.
  //   draw_zoomed: draws the scaled page with its top-left corner at the painter's origin, only
  //   the part inside `exposed` (painter coordinates).
  //   draw_stretched: draws the whole page into `target`, e.g. on a printer.
  QImage render_zoomed(double zoom, const QRect& region) const;
  void draw_zoomed(QPainter& painter, double zoom, const QRect& exposed) const;
  void draw_stretched(QPainter& painter, const QRect& target) const;
  // The whole page at its own size.
  QImage to_qimage() const;

 private:
  explicit Image(std::unique_ptr<detail::Page> page);
  std::unique_ptr<detail::Page> page_;
};

// The loaded image, or an error text saying why there is none.
struct LoadResult {
  Image image;
  std::string error;
  explicit operator bool() const { return error.empty(); }
};

}  // namespace imaging
