// Drawing the page through Qt: nearest-neighbour scaling of just the part that is shown, so a
// zoomed-out or zoomed-in view never builds a copy of the whole scaled page.
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstring>
#include <vector>

#include "imaging/image.h"
#include "page.h"
#include "rows.h"

namespace imaging {

using detail::Page;

namespace {

// True only when the page has a colour key equal to r, g and b; alpha plays no part.
bool matches_key(const Page& page, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const auto& key = page.transparent_color;
  return key && key->red == r && key->green == g && key->blue == b;
}

// A keyed colour becomes 0, fully transparent; any other colour is premultiplied for
// ARGB32_Premultiplied output.
QRgb premultiplied(const Page& page, Rgba c) {
  if (matches_key(page, c.red, c.green, c.blue)) return 0;
  return qPremultiply(qRgba(c.red, c.green, c.blue, c.alpha));
}

// Same key rule without premultiplying, for the straight-alpha images that to_qimage builds.
QRgb plain(const Page& page, Rgba c) {
  if (matches_key(page, c.red, c.green, c.blue)) return 0;
  return qRgba(c.red, c.green, c.blue, c.alpha);
}

// Premultiplied colours of every value a one-byte (or one-bit) pixel can hold.
std::vector<QRgb> lookup_table(const Page& page) {
  // Values with no palette entry stay opaque black. Grey pages get a 256-step ramp that still
  // passes through the key check.
  std::vector<QRgb> table(256, qRgb(0, 0, 0));
  if (page.format == PixelFormat::Grey) {
    for (int v = 0; v < 256; ++v) {
      auto g = static_cast<std::uint8_t>(v);
      table[v] = premultiplied(page, Rgba{g, g, g, 255});
    }
  } else {
    for (std::size_t i = 0; i < page.palette.size() && i < 256; ++i) {
      table[i] = premultiplied(page, page.palette[i]);
    }
  }
  return table;
}

// Decides whether the rendered image needs an alpha channel at all.
bool shows_transparency(const Page& page) {
  return page.transparent_color.has_value() || detail::page_has_alpha(page);
}

// xmap[i] is the source column of output pixel i, so each pixel is a lookup with no interpolation.
// Bilevel, Palette and Grey go through the precomputed table.
void render_row(const Page& page, const std::uint8_t* in, const std::vector<int>& xmap,
                const std::vector<QRgb>& table, QRgb* out) {
  const std::size_t n = xmap.size();
  switch (page.format) {
    case PixelFormat::Bilevel:
      for (std::size_t i = 0; i < n; ++i) {
        const int x = xmap[i];
        out[i] = table[(in[x >> 3] >> (7 - (x & 7))) & 1];
      }
      break;
    case PixelFormat::Palette:
    case PixelFormat::Grey:
      for (std::size_t i = 0; i < n; ++i) out[i] = table[in[xmap[i]]];
      break;
    case PixelFormat::Rgb:
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = in + 3 * xmap[i];
        // Rgb pixels are opaque except where they match the key.
        out[i] = matches_key(page, p[0], p[1], p[2]) ? 0 : qRgb(p[0], p[1], p[2]);
      }
      break;
    case PixelFormat::Rgba:
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = in + 4 * xmap[i];
        out[i] = premultiplied(page, Rgba{p[0], p[1], p[2], p[3]});
      }
      break;
  }
}

}  // namespace

// region is in zoomed coordinates. The result covers only its part inside the scaled page, and its
// pixel (0,0) corresponds to clip.topLeft().
QImage Image::render_zoomed(double zoom, const QRect& region) const {
  if (!page_ || !(zoom > 0)) return QImage();
  const Page& page = *page_;
  const double scaled_w = page.width * zoom;
  const double scaled_h = page.height * zoom;
  // Scaled sizes at or above 1e9 are refused before the cast to int.
  if (scaled_w >= 1e9 || scaled_h >= 1e9) return QImage();
  const int w = static_cast<int>(scaled_w);
  const int h = static_cast<int>(scaled_h);
  const QRect clip = region.intersected(QRect(0, 0, w, h));
  if (clip.isEmpty()) return QImage();

  QImage out(clip.size(), shows_transparency(page) ? QImage::Format_ARGB32_Premultiplied
                                                   : QImage::Format_RGB32);
  // A failed allocation gives a null image, which is returned as it is.
  if (out.isNull()) return out;
  std::vector<int> xmap(static_cast<std::size_t>(clip.width()));
  for (int i = 0; i < clip.width(); ++i) {
    // The source column is output column times width over scaled width, in 64 bits and rounded
    // down. Width 100 at zoom 2.5 gives w = 250, so column 7 maps to 700 / 250 = 2.
    xmap[i] = static_cast<int>(static_cast<std::int64_t>(clip.left() + i) * page.width / w);
  }
  const std::vector<QRgb> table = lookup_table(page);
  int previous_source = -1;
  for (int j = 0; j < clip.height(); ++j) {
    // Rows map the same way as columns.
    const int sy = static_cast<int>(static_cast<std::int64_t>(clip.top() + j) * page.height / h);
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(j));
    // previous_source starts at -1, so the first row is always rendered.
    if (sy == previous_source) {
      // Zoomed in, neighbouring rows come from the same page row.
      std::memcpy(line, out.constScanLine(j - 1), xmap.size() * sizeof(QRgb));
    } else {
      render_row(page, page.row(sy), xmap, table, line);
    }
    previous_source = sy;
  }
  return out;
}

// exposed is in zoomed coordinates. Only its part over the page is rendered, and it is painted at
// its own position.
void Image::draw_zoomed(QPainter& painter, double zoom, const QRect& exposed) const {
  if (!page_ || !(zoom > 0)) return;
  const QRect clip =
      exposed.intersected(QRect(0, 0, static_cast<int>(page_->width * zoom),
                                static_cast<int>(page_->height * zoom)));
  if (clip.isEmpty()) return;
  const QImage part = render_zoomed(zoom, clip);
  if (!part.isNull()) painter.drawImage(clip.topLeft(), part);
}

// Converts the whole page and lets QPainter scale it into target. Smooth transformation is turned
// off so scaling stays nearest-neighbour, and save and restore return the painter's previous
// hints.
void Image::draw_stretched(QPainter& painter, const QRect& target) const {
  if (!page_ || target.isEmpty()) return;
  const QImage whole = to_qimage();
  if (whole.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRectF(target), whole);
  painter.restore();
}

// Builds a full-size copy of the page. Formats whose bytes Qt can take as they are get copied row
// by row; a colour key forces a colour table or a per-pixel conversion so matching pixels become
// transparent.
QImage Image::to_qimage() const {
  if (!page_) return QImage();
  const Page& page = *page_;
  const bool key = page.transparent_color.has_value();
  QImage out;
  auto copy_rows = [&] {
    // Copies page.stride bytes a row, so each QImage format below is chosen to match the page's
    // pixel layout.
    for (int y = 0; y < page.height; ++y) std::memcpy(out.scanLine(y), page.row(y), page.stride);
  };
  switch (page.format) {
    case PixelFormat::Bilevel:
    case PixelFormat::Palette: {
      out = QImage(page.width, page.height,
                   page.format == PixelFormat::Bilevel ? QImage::Format_Mono
                                                       : QImage::Format_Indexed8);
      if (out.isNull()) return out;
      QList<QRgb> colours;
      for (const Rgba& c : page.palette) colours.append(plain(page, c));
      if (page.format == PixelFormat::Palette) {
        while (colours.size() < 256) colours.append(qRgb(0, 0, 0));
      }
      out.setColorTable(colours);
      copy_rows();
      break;
    }
    case PixelFormat::Grey:
      // With a key, grey becomes Indexed8 over a ramp so the keyed level can be transparent;
      // without one, Grayscale8 takes the bytes directly.
      if (key) {
        out = QImage(page.width, page.height, QImage::Format_Indexed8);
        if (out.isNull()) return out;
        QList<QRgb> ramp;
        for (int v = 0; v < 256; ++v) {
          auto g = static_cast<std::uint8_t>(v);
          ramp.append(plain(page, Rgba{g, g, g, 255}));
        }
        out.setColorTable(ramp);
      } else {
        out = QImage(page.width, page.height, QImage::Format_Grayscale8);
        if (out.isNull()) return out;
      }
      copy_rows();
      break;
    case PixelFormat::Rgb:
    case PixelFormat::Rgba:
      // A key forces a per-pixel conversion to ARGB32, since only a pixel-by-pixel check can clear
      // the matching pixels.
      if (key) {
        out = QImage(page.width, page.height, QImage::Format_ARGB32);
        if (out.isNull()) return out;
        const int bytes = page.format == PixelFormat::Rgb ? 3 : 4;
        for (int y = 0; y < page.height; ++y) {
          const std::uint8_t* in = page.row(y);
          auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
          for (int x = 0; x < page.width; ++x, in += bytes) {
            line[x] = plain(page, Rgba{in[0], in[1], in[2], bytes == 4 ? in[3] : std::uint8_t{255}});
          }
        }
      } else {
        // RGB888 and RGBA8888 use the page's byte order, so rows copy straight in.
        out = QImage(page.width, page.height,
                     page.format == PixelFormat::Rgb ? QImage::Format_RGB888
                                                     : QImage::Format_RGBA8888);
        if (out.isNull()) return out;
        copy_rows();
      }
      break;
  }
  return out;
}

}  // namespace imaging
