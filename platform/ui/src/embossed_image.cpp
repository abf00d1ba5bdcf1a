/*
 * Draws an image-list entry as an embossed glyph. ShapeIn reduces a source image to a one-colour
 * silhouette of its opaque, dark pixels. DrawEmbossed paints that silhouette twice: first in the
 * highlight colour one pixel down and right, then in the shadow colour at the given point. The
 * highlight therefore shows only along the lower-right edges.
 */
#include "ui/embossed_image.h"

#include <QImage>
#include <QPainter>

#include "ui/color.h"
#include "ui/dc.h"
#include "ui/image_list.h"
#include "ui/qt_bridge.h"

namespace ui {

namespace {

// Pixels lighter than this drop out of the embossed shape.
constexpr int kShapeLightness = 192;

// The result has the source's size, is transparent everywhere outside the shape, and is already in
// the premultiplied format the painter draws.
QImage ShapeIn(const QImage& source, COLORREF colour) {
  QImage shape(source.size(), QImage::Format_ARGB32_Premultiplied);
  shape.fill(Qt::transparent);
  // The ink is fully opaque, so premultiplying leaves its channels unchanged.
  const QRgb ink = qPremultiply(qRgba(GetRValue(colour), GetGValue(colour), GetBValue(colour), 255));
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    QRgb* out = reinterpret_cast<QRgb*>(shape.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      // A pixel joins the shape only if it is at least half opaque and its grey value is below
      // kShapeLightness.
      if (qAlpha(in[x]) >= 128 && qGray(in[x]) < kShapeLightness) out[x] = ink;
    }
  }
  return shape;
}

}  // namespace

bool DrawEmbossed(DC& dc, const ImageList& images, int index, Point at) {
  // An out-of-range index draws nothing and reports false.
  if (index < 0 || index >= images.GetImageCount()) return false;
  const QImage source = images.GetIcon(index).image();
  dc.painter().drawImage(QPoint(at.x + 1, at.y + 1), ShapeIn(source, GetSysColor(COLOR_BTNHIGHLIGHT)));
  dc.painter().drawImage(QPoint(at.x, at.y), ShapeIn(source, GetSysColor(COLOR_BTNSHADOW)));
  return true;
}

}  // namespace ui
