/*
 * Draws a hatched border with eight handles and turns a left-button pull on it into a size
 * request. A press on a border zone stores the zone in hit_ and the point in start_, which makes
 * IsTracking true. Moves only set the cursor. The release computes TrackingRect, clears hit_ and
 * passes a changed rectangle to the callback. Esc clears hit_ first, so the later release does
 * nothing.
 */
#include "resize_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace cvnwhite {

namespace {

Qt::CursorShape ShapeFor(int hit) {
  switch (hit) {
    case RectTracker::kHitTop:
    case RectTracker::kHitBottom: return Qt::SizeVerCursor;
    case RectTracker::kHitLeft:
    case RectTracker::kHitRight: return Qt::SizeHorCursor;
    case RectTracker::kHitTopLeft:
    case RectTracker::kHitBottomRight: return Qt::SizeFDiagCursor;
    case RectTracker::kHitTopRight:
    case RectTracker::kHitBottomLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

CResizeBar::CResizeBar(QWidget* frame) : QWidget(frame) {
  setObjectName("ResizeBar");
  // Moves arrive without a button held, so the cursor changes on hover.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);  // Esc during a pull cancels it
}

int CResizeBar::HitTest(QPoint at) const {
  const QRect r = rect();
  // On a 100 x 60 bar the inner rectangle runs from 4,4 to 95,55, so 50,30 is no hit and 50,2 is
  // in the border.
  if (!r.contains(at) || r.adjusted(kWidth, kWidth, -kWidth, -kWidth).contains(at)) return RectTracker::kHitNothing;
  // A corner reaches the handle size along both edges; the rest of an edge pulls that edge.
  const int reach = RectTracker::kHandleSize;
  // Corners reach kHandleSize, twice the border width: 6,2 is top-left because both coordinates
  // are under 8.
  const bool left = at.x() < reach, right = at.x() >= r.width() - reach;
  const bool top = at.y() < reach, bottom = at.y() >= r.height() - reach;
  if (top && left) return RectTracker::kHitTopLeft;
  if (top && right) return RectTracker::kHitTopRight;
  if (bottom && right) return RectTracker::kHitBottomRight;
  if (bottom && left) return RectTracker::kHitBottomLeft;
  if (at.y() < kWidth) return RectTracker::kHitTop;
  if (at.y() >= r.height() - kWidth) return RectTracker::kHitBottom;
  if (at.x() < kWidth) return RectTracker::kHitLeft;
  return RectTracker::kHitRight;
}

// Works in the bar's own coordinates: each pulled edge moves by the pointer's travel since the
// press, clamped so the side stays at least kMinimumSize.
QRect CResizeBar::TrackingRect(QPoint at) const {
  QRect r = rect();
  if (!IsTracking()) return r;
  const int dx = at.x() - start_.x(), dy = at.y() - start_.y();
  const int h = hit_;
  using T = RectTracker;
  // QRect's right() is left + width - 1, hence the plus and minus 1: on a 100-wide bar a left pull
  // of 90 stops at 68, leaving width 32.
  if (h == T::kHitTopLeft || h == T::kHitBottomLeft || h == T::kHitLeft)
    r.setLeft(std::min(r.left() + dx, r.right() + 1 - kMinimumSize));
  if (h == T::kHitTopRight || h == T::kHitBottomRight || h == T::kHitRight)
    r.setRight(std::max(r.right() + dx, r.left() + kMinimumSize - 1));
  if (h == T::kHitTopLeft || h == T::kHitTopRight || h == T::kHitTop)
    r.setTop(std::min(r.top() + dy, r.bottom() + 1 - kMinimumSize));
  if (h == T::kHitBottomLeft || h == T::kHitBottomRight || h == T::kHitBottom)
    r.setBottom(std::max(r.bottom() + dy, r.top() + kMinimumSize - 1));
  return r;
}

void CResizeBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.fillRect(rect(), QBrush(QColor(96, 96, 96), Qt::BDiagPattern));
  // The handles: solid squares at the corners and the middles of the edges, inside the border.
  const int s = kWidth;
  const int w = width(), h = height();
  // w / 2 - s / 2 centres an edge square: on a 100-wide bar the top one spans x 48 to 51.
  for (const QPoint corner : {QPoint(0, 0), QPoint(w / 2 - s / 2, 0), QPoint(w - s, 0), QPoint(w - s, h / 2 - s / 2),
                              QPoint(w - s, h - s), QPoint(w / 2 - s / 2, h - s), QPoint(0, h - s),
                              QPoint(0, h / 2 - s / 2)})
    painter.fillRect(QRect(corner, QSize(s, s)), Qt::black);
}

void CResizeBar::mousePressEvent(QMouseEvent* e) {
  const int hit = HitTest(e->position().toPoint());
  if (e->button() != Qt::LeftButton || hit == RectTracker::kHitNothing) return QWidget::mousePressEvent(e);
  hit_ = hit;
  start_ = e->position().toPoint();
}

void CResizeBar::mouseMoveEvent(QMouseEvent* e) {
  // While pulling, the cursor keeps the pulled handle's shape even where the pointer leaves that
  // zone.
  setCursor(ShapeFor(IsTracking() ? hit_ : HitTest(e->position().toPoint())));
}

void CResizeBar::mouseReleaseEvent(QMouseEvent* e) {
  if (!IsTracking()) return QWidget::mouseReleaseEvent(e);
  // TrackingRect must run before hit_ is cleared, since it returns the unchanged rect() once no
  // pull is on.
  const QRect wanted = TrackingRect(e->position().toPoint());
  hit_ = RectTracker::kHitNothing;
  if (wanted != rect() && request_) request_(wanted);
}

void CResizeBar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && IsTracking()) {
    hit_ = RectTracker::kHitNothing;  // the pull is cancelled: the frame keeps its rectangle
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace cvnwhite
