// The hatched border around the view while the document is active in place. Pulling one of its
// edges or corners asks for a new size of the object: the bar tracks the pointer and, when the
// button goes up, reports the rectangle the frame should take (in the frame's coordinates; the
// left and top may go negative when those edges were pulled outwards). The container decides
// where the object goes; the frame follows what it is told.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

#include "rect_tracker.h"

namespace cvnwhite {

class CResizeBar : public QWidget {
 public:
  // The width of the hatched border.
  static constexpr int kWidth = 4;
  // The smallest frame a pull may ask for.
  static constexpr int kMinimumSize = 32;

  explicit CResizeBar(QWidget* frame);

  // Called with the requested rectangle when a pull ends with a new size.
  void SetPositionRequest(std::function<void(QRect)> request) { request_ = std::move(request); }

  // Which edge or corner of the bar a point of the bar lands on (a RectTracker hit), or
  // RectTracker::kHitNothing inside the border.
  int HitTest(QPoint at) const;
  bool IsTracking() const { return hit_ != RectTracker::kHitNothing; }
  // The rectangle a pull to the point asks for: the pulled edges follow the pointer and stop
  // where the frame would become smaller than the minimum (the frame's own rectangle between
  // pulls).
  QRect TrackingRect(QPoint at) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int hit_ = RectTracker::kHitNothing;  // the edge or corner being pulled
  QPoint start_;
  std::function<void(QRect)> request_;
};

}  // namespace cvnwhite
