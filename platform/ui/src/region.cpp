/*
 * Wraps a QRegion with GDI-style region behaviour: built from a rectangle or a polygon, combined
 * by an operation code, hit tested, bounded by a box, and classed as empty, one rectangle or
 * several.
 */
#include "ui/region.h"

#include <QPolygon>

#include "ui/qt_bridge.h"

namespace ui {

// An empty rectangle gives an empty region rather than a degenerate one.
Region::Region(const Rect& r) : region_(r.IsEmpty() ? QRegion() : QRegion(ToQRect(r))) {}

int Region::Combine(const Region& a, const Region& b, int op) {
  switch (op) {
    case RGN_AND: region_ = a.region_.intersected(b.region_); break;
    case RGN_OR: region_ = a.region_.united(b.region_); break;
    case RGN_XOR: region_ = a.region_.xored(b.region_); break;
    case RGN_DIFF: region_ = a.region_.subtracted(b.region_); break;
    case RGN_COPY: region_ = a.region_; break;
    // An unknown operation leaves region_ unchanged and reports RGN_ERROR.
    default: return RGN_ERROR;
  }
  // Reports the kind of the result, so an empty intersection returns NULLREGION.
  return Kind();
}

bool Region::Contains(Point p) const { return region_.contains(QPoint(p.x, p.y)); }

// An empty region has a default Rect as its box.
Rect Region::GetBox() const { return region_.isEmpty() ? Rect{} : FromQRect(region_.boundingRect()); }

int Region::Kind() const {
  if (region_.isEmpty()) return NULLREGION;
  return region_.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace ui

namespace ui {

Region Region::FromPolygon(std::span<const Point> points) {
  QPolygon polygon;
  for (const Point& p : points) polygon << QPoint(p.x, p.y);
  // Odd-even fill: where a self-crossing polygon overlaps itself, the overlap is a hole.
  return Region(QRegion(polygon, Qt::OddEvenFill));
}

}  // namespace ui
