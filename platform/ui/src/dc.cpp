/*
 * A Windows-style device context drawing through a QPainter. It can wrap a painter from a paint
 * event, paint into a Bitmap, or paint onto any paint device such as a printer. Drawing state
 * (pen, brush, font, colours, modes, origins, clip) lives in state_, is applied at each drawing
 * call, and can be stacked with SaveDC and RestoreDC. Logical points become device points by
 * adding viewport origin minus window origin on top of the painter's starting transform. Clips are
 * held in device pixels and re-applied whenever the origins change.
 */
#include "ui/dc.h"

#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>

#include "ui/qt_bridge.h"

namespace ui {

namespace {

// 8 x 8 hatch patterns, one byte a row, bit 7 the leftmost pixel.
const std::array<std::uint8_t, 8>& HatchRows(int style) {
  static const std::array<std::array<std::uint8_t, 8>, 6> kRows = {{
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // horizontal
      {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
      {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // falling diagonal
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // rising diagonal
      {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // cross
      {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
  }};
  // A style outside 0..5 is clamped to the nearest pattern instead of indexing past the table.
  return kRows[std::size_t(std::clamp(style, 0, 5))];
}

QImage HatchTile(int style, COLORREF color) {
  QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
  tile.fill(Qt::transparent);
  const QRgb ink = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
  const auto& rows = HatchRows(style);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // 0x80 >> x tests column x. Unset pixels stay transparent, so the background shows between
      // hatch lines.
      if (rows[std::size_t(y)] & (0x80 >> x)) tile.setPixel(x, y, ink);
    }
  }
  return tile;
}

struct Mnemonic {
  QString text;
  int underline = -1;  // index into text, -1 for none
};

// '&x' marks x as the mnemonic (underlined), '&&' stands for '&'.
Mnemonic StripPrefix(const QString& in) {
  Mnemonic m;
  m.text.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    // A lone & at the very end is kept as text. Only the first marked letter is underlined: "&Save
    // && E&xit" gives "Save & Exit" with index 0 underlined.
    if (in[i] == u'&' && i + 1 < in.size()) {
      ++i;
      if (in[i] != u'&' && m.underline < 0) m.underline = int(m.text.size());
    }
    m.text.append(in[i]);
  }
  return m;
}

QString ExpandTabs(const QString& in) {
  QString out;
  for (QChar c : in) {
    if (c == u'\t') {
      // A tab pads with spaces to the next multiple of 8 characters, counted from the start of the
      // whole string: "ab\t" becomes "ab" and six spaces.
      do out.append(u' '); while (out.size() % 8 != 0);
    } else {
      out.append(c);
    }
  }
  return out;
}

// Greedy wrap at single spaces. A word that would make the line wider than width starts a new
// line. A word on its own is kept even when it is wider.
QStringList WrapLine(const QString& line, const QFontMetrics& fm, int width) {
  QStringList out;
  QString current;
  const QStringList words = line.split(u' ');
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString candidate = current.isEmpty() ? words[i] : current + u' ' + words[i];
    if (!current.isEmpty() && fm.horizontalAdvance(candidate) > width) {
      out.append(current);
      current = words[i];
    } else {
      current = candidate;
    }
  }
  out.append(current);
  return out;
}

// When printing, every copy is plain source-over. On other devices, SRCPAINT, SRCAND and SRCINVERT
// map to Qt's OR, AND and XOR raster ops, and any other code copies the source as is.
QPainter::CompositionMode ModeFor(std::uint32_t rop, bool raster_ops) {
  if (!raster_ops) return QPainter::CompositionMode_SourceOver;
  switch (rop) {
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

}  // namespace

// The borrowed painter's state is saved here and restored in the destructor. Its current transform
// becomes the base that the origins are added to.
DC::DC(QPainter& painter, const Rect& device_clip) : painter_(&painter) {
  painter_->save();
  base_ = painter_->transform();
  base_clip_ = QRegion(ToQRect(device_clip));
  Init();
}

// bitmap_ is kept so GetPixel and the blits can read this DC's pixels; the clip base is the whole
// image.
DC::DC(Bitmap& bitmap) : bitmap_(&bitmap) {
  owned_painter_ = std::make_unique<QPainter>(&bitmap.image());
  painter_ = owned_painter_.get();
  base_clip_ = QRegion(0, 0, bitmap.image().width(), bitmap.image().height());
  Init();
}

DC::DC(QPaintDevice* device, bool printing) : printing_(printing) {
  owned_painter_ = std::make_unique<QPainter>(device);
  painter_ = owned_painter_.get();
  base_clip_ = QRegion(0, 0, device->width(), device->height());
  Init();
}

DC::~DC() {
  if (owned_painter_) {
    // Ending an owned painter finishes painting on its device; a borrowed painter goes back to the
    // state saved in the constructor.
    owned_painter_->end();
  } else {
    painter_->restore();
  }
}

void DC::Init() {
  // Antialiasing is off so lines and shapes land on whole pixels; text keeps its smoothing.
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  painter_->setFont(ToQFont(state_.font));
  ApplyTransform();
}

Point DC::Offset() const {
  // Device = logical + offset: viewport origin (10, 10) with window origin (100, 0) gives an
  // offset of (-90, 10).
  return {state_.viewport_org.x - state_.window_org.x, state_.viewport_org.y - state_.window_org.y};
}

void DC::ApplyTransform() {
  const Point off = Offset();
  QTransform t = base_;
  t.translate(off.x, off.y);
  painter_->setTransform(t);
  ApplyClip();
}

void DC::ApplyClip() {
  QRegion device = state_.has_clip ? base_clip_.intersected(state_.clip) : base_clip_;
  const Point off = Offset();
  // The painter maps its clip region through the current transform, which already adds the offset,
  // so the device-pixel region is first shifted back by it.
  painter_->setClipRegion(device.translated(-off.x, -off.y));
}

// --- tools -----------------------------------------------------------------------------------

Pen DC::SelectObject(const Pen& pen) { return std::exchange(state_.pen, pen); }
Brush DC::SelectObject(const Brush& brush) { return std::exchange(state_.brush, brush); }
Font DC::SelectObject(const Font& font) {
  Font old = std::exchange(state_.font, font);
  // Only the font goes into the painter at once, because text measuring reads the painter's font.
  // Pens and brushes are applied at each drawing call.
  painter_->setFont(ToQFont(font));
  return old;
}
COLORREF DC::SetTextColor(COLORREF c) { return std::exchange(state_.text_color, c); }
COLORREF DC::SetBkColor(COLORREF c) { return std::exchange(state_.bk_color, c); }
int DC::SetBkMode(int mode) { return std::exchange(state_.bk_mode, mode); }
int DC::SetPolyFillMode(int mode) { return std::exchange(state_.poly_fill, mode); }
unsigned DC::SetTextAlign(unsigned align) { return std::exchange(state_.text_align, align); }
Point DC::SetBrushOrg(int x, int y) { return std::exchange(state_.brush_org, Point{x, y}); }

Point DC::SetWindowOrg(int x, int y) {
  Point old = std::exchange(state_.window_org, Point{x, y});
  ApplyTransform();
  return old;
}

Point DC::SetViewportOrg(int x, int y) {
  Point old = std::exchange(state_.viewport_org, Point{x, y});
  ApplyTransform();
  return old;
}

Point DC::LPtoDP(Point p) const { return p + Offset(); }
Point DC::DPtoLP(Point p) const { return p - Offset(); }

int DC::SaveDC() {
  saved_.push_back(state_);
  return int(saved_.size());
}

bool DC::RestoreDC(int saved) {
  const int depth = int(saved_.size());
  // Positive values are the 1-based depths that SaveDC returns; negative ones count back from the
  // top. At depth 3, RestoreDC(2) and RestoreDC(-2) both restore saved_[1] and leave one entry. 0
  // fails.
  const int target = saved < 0 ? depth + saved : saved - 1;  // index of the state to restore
  if (target < 0 || target >= depth) return false;
  state_ = saved_[std::size_t(target)];
  saved_.resize(std::size_t(target));
  // The painter's font, transform and clip were set from the old state, so they are set again.
  painter_->setFont(ToQFont(state_.font));
  ApplyTransform();
  return true;
}

QBrush DC::MakeQBrush(const Brush& b) const {
  switch (b.kind) {
    case Brush::Kind::Null: return QBrush(Qt::NoBrush);
    case Brush::Kind::Solid: return QBrush(ToQColor(b.color));
    case Brush::Kind::Hatch: return QBrush(HatchTile(b.hatch, b.color));
    case Brush::Kind::Pattern:
      // A pattern brush without a usable bitmap paints nothing.
      return b.pattern && !b.pattern->IsNull() ? QBrush(b.pattern->image()) : QBrush(Qt::NoBrush);
  }
  return QBrush(Qt::NoBrush);
}

QPen DC::MakeQPen() const {
  const Pen& p = state_.pen;
  if (p.style == PS_NULL) return QPen(Qt::NoPen);
  QPen pen(ToQColor(p.color));
  // A width of 0 or less draws 1 pixel wide. Dash units are divided by the width because Qt
  // measures dash patterns in pen widths, so the dashes keep their pixel lengths at any width.
  pen.setWidth(std::max(1, p.width));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  const int w = std::max(1, p.width);
  auto dashes = [&](std::initializer_list<qreal> units) {
    QList<qreal> pattern;
    for (qreal u : units) pattern.append(u / w);
    pen.setDashPattern(pattern);
  };
  switch (p.style) {
    case PS_DASH: dashes({18, 6}); break;
    case PS_DOT: dashes({3, 3}); break;
    case PS_DASHDOT: dashes({9, 6, 3, 6}); break;
    case PS_DASHDOTDOT: dashes({9, 3, 3, 3, 3, 3}); break;
    default: break;
  }
  return pen;
}

// Fills a logical rectangle; pattern and hatch tiles start at the brush origin (device pixels).
void DC::FillWithBrush(const QRect& logical, const Brush& b) {
  // An opaque hatch fills the background colour first, so the gaps between hatch lines get
  // bk_color instead of staying clear.
  if (b.kind == Brush::Kind::Null || logical.isEmpty()) return;
  if (b.kind == Brush::Kind::Hatch && state_.bk_mode == OPAQUE) {
    painter_->fillRect(logical, ToQColor(state_.bk_color));
  }
  const Point off = Offset();
  // brush_org is in device pixels while painting is logical, so the offset is taken off to start
  // tiles at the brush origin on the device.
  painter_->setBrushOrigin(state_.brush_org.x - off.x, state_.brush_org.y - off.y);
  painter_->fillRect(logical, MakeQBrush(b));
}

// --- shapes ----------------------------------------------------------------------------------

void DC::FillRect(const Rect& r, const Brush& brush) { FillWithBrush(ToQRect(r.Normalized()), brush); }

void DC::FillSolidRect(const Rect& r, COLORREF c) {
  const Rect n = r.Normalized();
  if (!n.IsEmpty()) painter_->fillRect(ToQRect(n), ToQColor(c));
}

void DC::FrameRect(const Rect& r, const Brush& brush) {
  const Rect n = r.Normalized();
  if (n.IsEmpty()) return;
  // Four one-pixel strips on the rectangle's inner edge, so the frame never reaches past the right
  // or bottom bound.
  FillRect({n.left, n.top, n.right, n.top + 1}, brush);
  FillRect({n.left, n.bottom - 1, n.right, n.bottom}, brush);
  FillRect({n.left, n.top, n.left + 1, n.bottom}, brush);
  FillRect({n.right - 1, n.top, n.right, n.bottom}, brush);
}

void DC::Draw3dRect(const Rect& r, COLORREF top_left, COLORREF bottom_right) {
  Draw3dRect(r.left, r.top, r.Width(), r.Height(), top_left, bottom_right);
}

void DC::Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right) {
  if (cx <= 0 || cy <= 0) return;
  // The top and left edges stop one pixel short, so the bottom_right colour owns the top-right and
  // bottom-left corners.
  FillSolidRect(Rect::FromSize(x, y, cx - 1, 1), top_left);
  FillSolidRect(Rect::FromSize(x, y, 1, cy - 1), top_left);
  FillSolidRect(Rect::FromSize(x + cx - 1, y, 1, cy), bottom_right);
  FillSolidRect(Rect::FromSize(x, y + cy - 1, cx, 1), bottom_right);
}

void DC::Rectangle(const Rect& r) {
  const Rect n = r.Normalized();
  if (state_.pen.style == PS_NULL) {
    // Without a pen, the fill stops one pixel short on the right and bottom.
    FillWithBrush(QRect(n.left, n.top, n.Width() - 1, n.Height() - 1), state_.brush);
    return;
  }
  FillWithBrush(ToQRect(n), state_.brush);
  const int w = std::max(1, state_.pen.width);
  if (state_.pen.style == PS_SOLID || state_.pen.style == PS_INSIDEFRAME) {
    const Brush ink = Brush::Solid(state_.pen.color);
    // Solid and inside-frame pens of width w are drawn as w nested one-pixel frames, so a thick
    // border stays inside the rectangle.
    for (int i = 0; i < w; ++i) FrameRect(n.Deflate(i, i), ink);
    return;
  }
  painter_->setPen(MakeQPen());
  painter_->setBrush(Qt::NoBrush);
  // Styled pens go through Qt on a rectangle one pixel smaller, so the outline ends at right - 1
  // and bottom - 1.
  painter_->drawRect(QRect(n.left, n.top, n.Width() - 1, n.Height() - 1));
}

void DC::Ellipse(const Rect& r) {
  const Rect n = r.Normalized();
  QPainterPath path;
  // The ellipse box is one pixel smaller on the right and bottom, matching the outline of
  // Rectangle.
  path.addEllipse(QRectF(n.left, n.top, n.Width() - 1, n.Height() - 1));
  if (state_.brush.kind == Brush::Kind::Hatch && state_.bk_mode == OPAQUE) {
    painter_->fillPath(path, ToQColor(state_.bk_color));
  }
  const Point off = Offset();
  painter_->setBrushOrigin(state_.brush_org.x - off.x, state_.brush_org.y - off.y);
  painter_->setPen(MakeQPen());
  painter_->setBrush(MakeQBrush(state_.brush));
  painter_->drawPath(path);
}

void DC::Polygon(std::span<const Point> points) {
  // Fewer than two points draw nothing.
  if (points.size() < 2) return;
  QPolygon poly;
  for (Point p : points) poly << QPoint(p.x, p.y);
  // poly_fill chooses winding or odd-even filling.
  const Qt::FillRule rule = state_.poly_fill == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  if (state_.brush.kind == Brush::Kind::Hatch && state_.bk_mode == OPAQUE) {
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(ToQColor(state_.bk_color));
    painter_->drawPolygon(poly, rule);
  }
  const Point off = Offset();
  painter_->setBrushOrigin(state_.brush_org.x - off.x, state_.brush_org.y - off.y);
  painter_->setPen(MakeQPen());
  painter_->setBrush(MakeQBrush(state_.brush));
  painter_->drawPolygon(poly, rule);
}

void DC::Polyline(std::span<const Point> points) {
  if (points.empty()) return;
  // Going through MoveTo and LineTo leaves the current position on the last point.
  MoveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) LineTo(points[i].x, points[i].y);
}

Point DC::MoveTo(int x, int y) { return std::exchange(state_.position, Point{x, y}); }

void DC::LineTo(int x, int y) {
  const Point from = state_.position;
  // The position moves even when nothing is drawn, whether for a null pen or a zero-length line.
  state_.position = {x, y};
  if (state_.pen.style == PS_NULL || (from.x == x && from.y == y)) return;
  // With flat caps the end point is not covered: the line stops short of its last pixel.
  painter_->setPen(MakeQPen());
  painter_->drawLine(QPoint(from.x, from.y), QPoint(x, y));
}

// The pixel goes through the painter, so x and y are logical and the clip applies.
void DC::SetPixel(int x, int y, COLORREF c) { painter_->fillRect(QRect(x, y, 1, 1), ToQColor(c)); }

COLORREF DC::GetPixel(int x, int y) const {
  // Only a DC over a Bitmap can be read; others give CLR_INVALID. The point is converted to device
  // pixels because the image is indexed by them.
  if (!bitmap_) return CLR_INVALID;
  const Point d = LPtoDP({x, y});
  return bitmap_->GetPixel(d.x, d.y);
}

void DC::GradientFill(const Rect& r, COLORREF from, COLORREF to, int direction) {
  const Rect n = r.Normalized();
  if (n.IsEmpty()) return;
  QLinearGradient g;
  // GRADIENT_FILL_RECT_V runs top to bottom; any other direction runs left to right.
  if (direction == GRADIENT_FILL_RECT_V) {
    g = QLinearGradient(0, n.top, 0, n.bottom);
  } else {
    g = QLinearGradient(n.left, 0, n.right, 0);
  }
  g.setColorAt(0, ToQColor(from));
  g.setColorAt(1, ToQColor(to));
  painter_->fillRect(ToQRect(n), g);
}

void DC::DrawFocusRect(const Rect& r) {
  const Rect n = r.Normalized();
  if (n.IsEmpty()) return;
  painter_->save();
  // On screen, each dot inverts the pixel under it, so drawing the same rectangle twice erases it.
  // When printing, the dots are black.
  if (!printing_) painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
  const QColor ink = printing_ ? QColor(Qt::black) : QColor(Qt::white);
  auto dot = [&](int x, int y) {
    // Dots sit where the distance from the top-left corner is even, giving every other pixel along
    // the border.
    if (((x - n.left) + (y - n.top)) % 2 == 0) painter_->fillRect(QRect(x, y, 1, 1), ink);
  };
  for (int x = n.left; x < n.right; ++x) {
    dot(x, n.top);
    // The bottom row is drawn only when it differs from the top row, so a one-row rectangle is not
    // inverted twice.
    if (n.bottom - 1 > n.top) dot(x, n.bottom - 1);
  }
  for (int y = n.top + 1; y < n.bottom - 1; ++y) {
    dot(n.left, y);
    if (n.right - 1 > n.left) dot(n.right - 1, y);
  }
  painter_->restore();
}

// --- text ------------------------------------------------------------------------------------

void DC::DrawTextLine(const QString& line, int x, int y, int underline_at) {
  const QFontMetrics fm(painter_->font());
  if (state_.bk_mode == OPAQUE) {
    // The opaque background covers the line's advance width and the font's full height.
    painter_->fillRect(QRect(x, y, fm.horizontalAdvance(line), fm.height()), ToQColor(state_.bk_color));
  }
  painter_->setPen(ToQColor(state_.text_color));
  // y is the top of the line, while drawText places the baseline, so the ascent is added.
  painter_->drawText(QPoint(x, y + fm.ascent()), line);
  if (underline_at >= 0 && underline_at < line.size()) {
    const int ux = x + fm.horizontalAdvance(line.left(underline_at));
    const int uw = fm.horizontalAdvance(line.at(underline_at));
    // The mnemonic underline is one pixel high, one pixel below the baseline, as wide as the
    // marked character.
    painter_->fillRect(QRect(ux, y + fm.ascent() + 1, uw, 1), ToQColor(state_.text_color));
  }
}

void DC::TextOut(int x, int y, const std::string& text) {
  const QString s = ToQString(text);
  const QFontMetrics fm(painter_->font());
  const int width = fm.horizontalAdvance(s);
  const unsigned a = state_.text_align;
  int left = x;
  // x is the left, centre or right end by the alignment: a 40-pixel string centred on x = 100
  // starts at 80.
  if ((a & TA_CENTER) == TA_CENTER) {
    left = x - width / 2;
  } else if (a & TA_RIGHT) {
    left = x - width;
  }
  int top = y;
  // y is the top, baseline or bottom by the alignment.
  if ((a & TA_BASELINE) == TA_BASELINE) {
    top = y - fm.ascent();
  } else if (a & TA_BOTTOM) {
    top = y - fm.height();
  }
  DrawTextLine(s, left, top, -1);
}

int DC::DrawText(const std::string& text, const Rect& rect, unsigned flags) {
  Rect copy = rect;
  // DT_CALCRECT is cleared, so this overload always draws and never changes the caller's
  // rectangle.
  return DrawText(text, copy, flags & ~unsigned(DT_CALCRECT));
}

int DC::DrawText(const std::string& text, Rect& rect, unsigned flags) {
  const QFontMetrics fm(painter_->font());
  QString s = ToQString(text);
  if (flags & DT_EXPANDTABS) s = ExpandTabs(s);

  // Break into lines, each with its mnemonic.
  std::vector<Mnemonic> lines;
  auto add_line = [&](const QString& raw) {
    // Unless DT_NOPREFIX is set, & marks are stripped and the first marked letter is kept for
    // underlining.
    lines.push_back((flags & DT_NOPREFIX) ? Mnemonic{raw, -1} : StripPrefix(raw));
  };
  if (flags & DT_SINGLELINE) {
    QString one = s;
    // Single-line text drops line breaks instead of breaking there.
    one.remove(u'\r');
    one.remove(u'\n');
    add_line(one);
  } else {
    // CR LF and a lone CR each count as one line break.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    for (const QString& para : s.split(u'\n')) {
      if (flags & DT_WORDBREAK) {
        const Mnemonic m = (flags & DT_NOPREFIX) ? Mnemonic{para, -1} : StripPrefix(para);
        // Wrapped pieces carry no underline. The width used is that of the rectangle before
        // normalising.
        for (const QString& piece : WrapLine(m.text, fm, rect.Width())) lines.push_back({piece, -1});
      } else {
        add_line(para);
      }
    }
  }

  const int line_height = fm.height();
  const int total_height = line_height * int(lines.size());
  if (flags & DT_CALCRECT) {
    int widest = 0;
    for (const Mnemonic& m : lines) widest = std::max(widest, fm.horizontalAdvance(m.text));
    // Only measures: the rectangle keeps its top-left, its width becomes the widest line and its
    // height the line count times the line height, so 3 lines of 16 pixels give bottom = top + 48.
    rect.right = rect.left + widest;
    rect.bottom = rect.top + total_height;
    return total_height;
  }

  const Rect box = rect.Normalized();
  painter_->save();
  // The box clip is intersected with the current one, and the restore below removes it again.
  if (!(flags & DT_NOCLIP)) painter_->setClipRect(ToQRect(box), Qt::IntersectClip);
  int y = box.top;
  if (flags & DT_SINGLELINE) {
    if (flags & DT_VCENTER) {
      // Vertical centring and bottom alignment apply only to single lines; other text starts at
      // the top. A 16-pixel line in a 20-pixel box starts 2 pixels down.
      y = box.top + (box.Height() - line_height) / 2;
    } else if (flags & DT_BOTTOM) {
      y = box.bottom - line_height;
    }
  }
  for (Mnemonic& m : lines) {
    // A too-wide line is cut with an ellipsis only when an ellipsis flag asks for it. A cut line
    // loses its underline, since its indices no longer match.
    if (fm.horizontalAdvance(m.text) > box.Width()) {
      if (flags & DT_END_ELLIPSIS) {
        m.text = fm.elidedText(m.text, Qt::ElideRight, box.Width());
        m.underline = -1;
      } else if (flags & DT_PATH_ELLIPSIS) {
        m.text = fm.elidedText(m.text, Qt::ElideMiddle, box.Width());
        m.underline = -1;
      }
    }
    const int w = fm.horizontalAdvance(m.text);
    int x = box.left;
    if (flags & DT_CENTER) {
      x = box.left + (box.Width() - w) / 2;
    } else if (flags & DT_RIGHT) {
      // DT_CENTER is tested first, so it wins over DT_RIGHT.
      x = box.right - w;
    }
    DrawTextLine(m.text, x, y, m.underline);
    y += line_height;
  }
  painter_->restore();
  // The height of all lines is returned even when some of them fell outside the clip.
  return total_height;
}

Size DC::GetTextExtent(const std::string& text) const {
  const QFontMetrics fm(painter_->font());
  return {fm.horizontalAdvance(ToQString(text)), fm.height()};
}

TextMetrics DC::GetTextMetrics() const {
  const QFontMetrics fm(painter_->font());
  TextMetrics tm;
  tm.height = fm.height();
  tm.ascent = fm.ascent();
  tm.descent = fm.descent();
  // Internal leading is the part of the measured height above the selected font's height value,
  // floored at 0.
  tm.internal_leading = std::max(0, fm.height() - state_.font.height);
  tm.external_leading = std::max(0, fm.leading());
  tm.ave_char_width = fm.averageCharWidth();
  tm.max_char_width = fm.maxWidth();
  return tm;
}

// --- pictures --------------------------------------------------------------------------------

void DC::DrawIcon(int x, int y, const Icon& icon) {
  // The icon is drawn at its own size; the overload with cx and cy scales it.
  if (!icon.IsNull()) painter_->drawImage(QPoint(x, y), icon.image());
}

void DC::DrawIcon(int x, int y, const Icon& icon, int cx, int cy) {
  if (!icon.IsNull()) painter_->drawImage(QRect(x, y, cx, cy), icon.image());
}

void DC::DrawBitmap(int x, int y, const Bitmap& bitmap) {
  if (!bitmap.IsNull()) painter_->drawImage(QPoint(x, y), bitmap.image());
}

void DC::DrawBitmap(const Rect& target, const Bitmap& bitmap, bool smooth) {
  if (bitmap.IsNull() || target.IsEmpty()) return;
  painter_->save();
  // smooth chooses filtered scaling; the restore puts the earlier setting back.
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  painter_->drawImage(ToQRect(target), bitmap.image());
  painter_->restore();
}

bool DC::BitBlt(int x, int y, int cx, int cy, const DC& source, int sx, int sy, std::uint32_t rop) {
  // A BitBlt is a StretchBlt with the same source and target size.
  return StretchBlt(x, y, cx, cy, source, sx, sy, cx, cy, rop);
}

bool DC::StretchBlt(int x, int y, int cx, int cy, const DC& source, int sx, int sy, int scx, int scy,
                    std::uint32_t rop) {
  const QRect target = QRect(x, y, cx, cy).normalized();
  const bool raster_ops = !printing_;
  // The operations that need no source pixels are done here, so they work whatever the source DC
  // is. When printing, DSTINVERT paints plain white.
  switch (rop) {
    case BLACKNESS: painter_->fillRect(target, Qt::black); return true;
    case WHITENESS: painter_->fillRect(target, Qt::white); return true;
    case PATCOPY: FillWithBrush(target, state_.brush); return true;
    case DSTINVERT:
      painter_->save();
      if (raster_ops) painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
      painter_->fillRect(target, Qt::white);
      painter_->restore();
      return true;
    default: break;
  }
  // Every other operation needs a source DC over a Bitmap; any other source returns false.
  if (!source.bitmap_) return false;
  // The source position is logical in the source DC and is converted to its device pixels, which
  // index its image.
  const Point s = source.LPtoDP({sx, sy});
  painter_->save();
  painter_->setCompositionMode(ModeFor(rop, raster_ops));
  // The scx by scy source area is scaled to fill the target.
  painter_->drawImage(target, source.bitmap_->image(), QRect(s.x, s.y, scx, scy));
  painter_->restore();
  return true;
}

int DC::GetDeviceCaps(int capability) const {
  const QPaintDevice* d = painter_->device();
  // Without a device every capability reads 0, and an unknown capability also reads 0.
  if (!d) return 0;
  switch (capability) {
    case HORZRES: return d->width();
    case VERTRES: return d->height();
    case BITSPIXEL: return d->depth();
    case LOGPIXELSX: return d->logicalDpiX();
    case LOGPIXELSY: return d->logicalDpiY();
    default: return 0;
  }
}

// --- clipping --------------------------------------------------------------------------------

int DC::SelectClipRgn(const Region* region) {
  // A null region removes the extra clip, leaving only the base clip. The result is the kind of
  // the clip now in force.
  state_.has_clip = region != nullptr;
  state_.clip = region ? region->qregion() : QRegion();
  ApplyClip();
  return Region(state_.has_clip ? base_clip_.intersected(state_.clip) : base_clip_).Kind();
}

int DC::IntersectClipRect(const Rect& r) {
  const Point off = Offset();
  const QRegion current = state_.has_clip ? state_.clip : base_clip_;
  // The rectangle is logical and is moved into device pixels before it meets the stored clip: with
  // an offset of (-90, 10), (100, 0, 120, 20) becomes (10, 10, 30, 30).
  state_.clip = current.intersected(QRegion(ToQRect(r.Normalized().Offset(off.x, off.y))));
  state_.has_clip = true;
  ApplyClip();
  // The kind reported is that of the clip in force, base clip included.
  return Region(base_clip_.intersected(state_.clip)).Kind();
}

int DC::ExcludeClipRect(const Rect& r) {
  const Point off = Offset();
  const QRegion current = state_.has_clip ? state_.clip : base_clip_;
  // With no clip set, the excluded rectangle is cut out of the whole base clip.
  state_.clip = current.subtracted(QRegion(ToQRect(r.Normalized().Offset(off.x, off.y))));
  state_.has_clip = true;
  ApplyClip();
  return Region(base_clip_.intersected(state_.clip)).Kind();
}

Rect DC::GetClipBox() const {
  const QRegion device = state_.has_clip ? base_clip_.intersected(state_.clip) : base_clip_;
  if (device.isEmpty()) return {};
  const Point off = Offset();
  // The bounding box of the clip in force, in logical coordinates; an empty clip gives an empty
  // Rect.
  return FromQRect(device.boundingRect()).Offset(-off.x, -off.y);
}

bool DC::PtVisible(int x, int y) const {
  const QRegion device = state_.has_clip ? base_clip_.intersected(state_.clip) : base_clip_;
  const Point d = LPtoDP({x, y});
  // The logical point is converted to device pixels, because the clip is held in them.
  return device.contains(QPoint(d.x, d.y));
}

}  // namespace ui
