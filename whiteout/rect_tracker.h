// The rubber band and resize handles a view uses to let the user drag out a rectangle. It is
// driven by the view's mouse messages (press, moves, release) rather than a modal loop, so the
// window keeps running while the user drags.
#pragma once

#include <optional>

#include "ui/cursor.h"
#include "ui/geometry.h"

namespace cvnwhite {

class RectTracker {
 public:
  enum Style : unsigned {
    kSolidLine = 1,
    kDottedLine = 2,
    kHatchedBorder = 4,
    kResizeInside = 8,
    kResizeOutside = 16,
  };
  // Hit-test results: a handle, the rectangle itself, or nothing.
  enum Hit : int {
    kHitNothing = -1,
    kHitTopLeft = 0,
    kHitTopRight = 1,
    kHitBottomRight = 2,
    kHitBottomLeft = 3,
    kHitTop = 4,
    kHitRight = 5,
    kHitBottom = 6,
    kHitLeft = 7,
    kHitMiddle = 8,
  };
  static constexpr int kHandleSize = 8;

  explicit RectTracker(unsigned style = kDottedLine | kResizeOutside) : style_(style) {}

  unsigned style() const { return style_; }
  // The rectangle between tracks, in client coordinates (empty when there is none).
  ui::Rect rect;

  // Which handle (or the rectangle) the point lands on. The handles of an empty rectangle still
  // lie around its position.
  int HitTest(ui::Point pt) const;
  // The pointer shown over a hit.
  static ui::Cursor CursorFor(int hit);

  // A fresh rubber band from the point; its far corner follows the pointer.
  void BeginRubberBand(ui::Point pt);
  // Moves (kHitMiddle) or resizes (a handle) the rectangle by how far the pointer travels.
  void BeginTrack(ui::Point pt, int hit);
  bool IsTracking() const { return tracking_; }
  void TrackTo(ui::Point pt);
  // Ends the track at the point: the normalised rectangle when it is not empty. The tracker's
  // rectangle is left as tracked (the caller decides what to keep).
  std::optional<ui::Rect> Finish(ui::Point pt);
  // Ends the track without a result; the rectangle goes back to what it was before the press.
  void Cancel();
  // The rectangle as the pointer has it now, normalised (what the band shows while tracking).
  ui::Rect TrackingRect() const { return current_.Normalized(); }

 private:
  ui::Rect HandleRect(int hit) const;

  unsigned style_;
  bool tracking_ = false;
  int hit_ = kHitNothing;
  ui::Point start_;
  ui::Rect start_rect_;
  ui::Rect current_;
};

}  // namespace cvnwhite
