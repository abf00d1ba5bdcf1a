#include "resize_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cvnwhite {

namespace {

ui::Point ToPoint(QPoint p) { return {p.x(), p.y()}; }

QRect ToQRect(const ui::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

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
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);  // Esc during a pull cancels it
}

int CResizeBar::HitTest(QPoint at) const {
  const QRect r = rect();
  if (!r.contains(at) || r.adjusted(kWidth, kWidth, -kWidth, -kWidth).contains(at)) return RectTracker::kHitNothing;
  // A corner reaches the handle size along both edges; the rest of an edge pulls that edge.
  const int reach = RectTracker::kHandleSize;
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

QRect CResizeBar::TrackingRect() const {
  return tracker_.IsTracking() ? ToQRect(tracker_.TrackingRect()) : rect();
}

void CResizeBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.fillRect(rect(), QBrush(QColor(96, 96, 96), Qt::BDiagPattern));
  // The handles: solid squares at the corners and the middles of the edges, inside the border.
  const int s = kWidth;
  const int w = width(), h = height();
  for (const QPoint corner : {QPoint(0, 0), QPoint(w / 2 - s / 2, 0), QPoint(w - s, 0), QPoint(w - s, h / 2 - s / 2),
                              QPoint(w - s, h - s), QPoint(w / 2 - s / 2, h - s), QPoint(0, h - s),
                              QPoint(0, h / 2 - s / 2)})
    painter.fillRect(QRect(corner, QSize(s, s)), Qt::black);
}

void CResizeBar::mousePressEvent(QMouseEvent* e) {
  const int hit = HitTest(e->position().toPoint());
  if (e->button() != Qt::LeftButton || hit == RectTracker::kHitNothing) return QWidget::mousePressEvent(e);
  tracker_.rect = ui::Rect(0, 0, width(), height());
  tracker_.BeginTrack(ToPoint(e->position().toPoint()), hit);
}

void CResizeBar::mouseMoveEvent(QMouseEvent* e) {
  if (tracker_.IsTracking()) {
    tracker_.TrackTo(ToPoint(e->position().toPoint()));
    return;
  }
  setCursor(ShapeFor(HitTest(e->position().toPoint())));
}

void CResizeBar::mouseReleaseEvent(QMouseEvent* e) {
  if (!tracker_.IsTracking()) return QWidget::mouseReleaseEvent(e);
  const std::optional<ui::Rect> tracked = tracker_.Finish(ToPoint(e->position().toPoint()));
  tracker_.rect = ui::Rect();
  if (!tracked) return;
  QRect wanted = ToQRect(*tracked);
  // Too small a frame would leave no view inside the bar: the pull stops at the minimum, on the
  // side that was pulled.
  if (wanted.width() < kMinimumSize) {
    if (wanted.left() != 0) wanted.setLeft(wanted.right() + 1 - kMinimumSize);
    else wanted.setWidth(kMinimumSize);
  }
  if (wanted.height() < kMinimumSize) {
    if (wanted.top() != 0) wanted.setTop(wanted.bottom() + 1 - kMinimumSize);
    else wanted.setHeight(kMinimumSize);
  }
  if (wanted != rect() && request_) request_(wanted);
}

void CResizeBar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && tracker_.IsTracking()) {
    tracker_.Cancel();
    tracker_.rect = ui::Rect();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace cvnwhite
