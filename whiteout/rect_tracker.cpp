/*
 * RectTracker keeps a public rect that the user can move or resize through its interior and eight
 * handles, or replace by drawing a rubber band. A drag runs BeginTrack or BeginRubberBand, then
 * TrackTo for each move, then Finish or Cancel. TrackTo only updates current_; rect changes at the
 * start of a drag, at Finish (to the normalised result) and at Cancel (back to start_rect_).
 * HitTest and HandleRect decide which part a point grabs.
 */
#include "rect_tracker.h"

namespace cvnwhite {

ui::Rect RectTracker::HandleRect(int hit) const {
  const ui::Rect r = rect.Normalized();
  const int s = kHandleSize;
  // Outside handles sit just beyond the edges; inside handles just within them.
  const int o = (style_ & kResizeOutside) ? s : 0;
  // For the rect 0,0 to 100,60 the top handle starts at x 50 - s/2, so it is centred; an inside
  // right handle spans 100 - s to 100, an outside one 100 to 100 + s.
  const int cx = (r.left + r.right) / 2 - s / 2;
  const int cy = (r.top + r.bottom) / 2 - s / 2;
  const int left = r.left - o;
  const int top = r.top - o;
  const int right = r.right - s + o;
  const int bottom = r.bottom - s + o;
  switch (hit) {
    case kHitTopLeft: return ui::Rect::FromSize(left, top, s, s);
    case kHitTopRight: return ui::Rect::FromSize(right, top, s, s);
    case kHitBottomRight: return ui::Rect::FromSize(right, bottom, s, s);
    case kHitBottomLeft: return ui::Rect::FromSize(left, bottom, s, s);
    case kHitTop: return ui::Rect::FromSize(cx, top, s, s);
    case kHitRight: return ui::Rect::FromSize(right, cy, s, s);
    case kHitBottom: return ui::Rect::FromSize(cx, bottom, s, s);
    case kHitLeft: return ui::Rect::FromSize(left, cy, s, s);
    default: return {};
  }
}

int RectTracker::HitTest(ui::Point pt) const {
  if (style_ & (kResizeOutside | kResizeInside)) {
    // Handles are tested in enum order from kHitTopLeft to kHitLeft, and the first match wins
    // where handles overlap on a small rect; any handle beats the interior.
    for (int hit = kHitTopLeft; hit <= kHitLeft; ++hit) {
      if (HandleRect(hit).Contains(pt)) return hit;
    }
  }
  // Without a resize style only the interior or nothing can be hit.
  if (rect.Normalized().Contains(pt)) return kHitMiddle;
  return kHitNothing;
}

ui::Cursor RectTracker::CursorFor(int hit) {
  switch (hit) {
    case kHitTop:
    case kHitBottom: return ui::Cursor::SizeNS;
    case kHitLeft:
    case kHitRight: return ui::Cursor::SizeWE;
    case kHitNothing: return ui::Cursor::Arrow;
    // Corners and the interior all get SizeAll.
    default: return ui::Cursor::SizeAll;
  }
}

void RectTracker::BeginRubberBand(ui::Point pt) {
  tracking_ = true;
  // A rubber band is a drag of the bottom-right corner of a zero-size rect at the press point;
  // start_rect_ keeps the old rect for Cancel.
  hit_ = kHitBottomRight;
  start_ = pt;
  start_rect_ = rect;
  rect = ui::Rect(pt.x, pt.y, pt.x, pt.y);
  current_ = rect;
}

void RectTracker::BeginTrack(ui::Point pt, int hit) {
  tracking_ = true;
  hit_ = hit;
  start_ = pt;
  start_rect_ = rect;
  // Normalising first makes a left or right hit move the edge that is really on that side.
  rect = rect.Normalized();
  current_ = rect;
}

void RectTracker::TrackTo(ui::Point pt) {
  if (!tracking_) return;
  // Offsets are taken from the press point, not from the previous move, so repeated moves do not
  // add up.
  const int dx = pt.x - start_.x;
  const int dy = pt.y - start_.y;
  ui::Rect r = rect;
  const bool moves_left = hit_ == kHitTopLeft || hit_ == kHitBottomLeft || hit_ == kHitLeft;
  const bool moves_right = hit_ == kHitTopRight || hit_ == kHitBottomRight || hit_ == kHitRight;
  const bool moves_top = hit_ == kHitTopLeft || hit_ == kHitTopRight || hit_ == kHitTop;
  const bool moves_bottom = hit_ == kHitBottomLeft || hit_ == kHitBottomRight || hit_ == kHitBottom;
  if (hit_ == kHitMiddle) {
    r = r.Offset(dx, dy);
  } else {
    // Edges may cross: a rubber band from 10,10 dragged to 4,20 has left 10 and right 4, which
    // Finish normalises to 4 to 10.
    if (moves_left) r.left += dx;
    if (moves_right) r.right += dx;
    if (moves_top) r.top += dy;
    if (moves_bottom) r.bottom += dy;
  }
  current_ = r;
}

std::optional<ui::Rect> RectTracker::Finish(ui::Point pt) {
  if (!tracking_) return std::nullopt;
  TrackTo(pt);
  tracking_ = false;
  rect = current_.Normalized();
  // A click without a drag leaves an empty rect; rect is still set to it, but no result is
  // returned.
  if (rect.IsEmpty()) return std::nullopt;
  return rect;
}

void RectTracker::Cancel() {
  if (!tracking_) return;
  tracking_ = false;
  // rect goes back to what it was before the drag; a call without a drag in progress does nothing.
  rect = start_rect_;
}

}  // namespace cvnwhite
