/*
 * Draws the document's page in a child window of a scroll frame and turns mouse drags into
 * whitened page rectangles. A press starts a rubber band or a move or resize of the tracker's
 * rectangle, moves follow it, and the release hands the client rectangle to the document as page
 * pixels, using the scroll position and zoom. OnUpdate, called by the document on changes, resizes
 * the scroll area to the zoomed page and scales the scroll position with it. Painting shifts the
 * viewport by the scroll offset and draws through an off-screen bitmap.
 */
#include "cvnwhite_view.h"

#include <algorithm>

#include "commands.h"
#include "offscreen_dc.h"
#include "page_geometry.h"
#include "page_printer.h"
#include "resources.h"
#include "scroll_frame.h"
#include "ui/dc.h"
#include "ui/keys.h"

namespace cvnwhite {

CCvnwhiteView::CCvnwhiteView(CCvnwhiteDoc& doc, ScrollFrame& frame) : doc_(doc), frame_(frame) {
  // Registering here and removing in the destructor keeps the document from calling a view that no
  // longer exists.
  doc_.AddView(this);
}

CCvnwhiteView::~CCvnwhiteView() { doc_.RemoveView(this); }

bool CCvnwhiteView::Create() {
  if (!ui::Window::Create(&frame_, ui::Rect(0, 0, frame_.width(), frame_.height()), 0xE900,
                          ui::WS_CHILD | ui::WS_VISIBLE)) {
    return false;
  }
  // The frame takes this view as its content, and each scroll repaints it without erasing.
  frame_.SetView(this);
  frame_.SetScrolledHandler([this] { Invalidate(false); });
  return true;
}

ui::Point CCvnwhiteView::GetScrollPosition() const { return frame_.Position(); }
void CCvnwhiteView::ScrollToPosition(ui::Point position) { frame_.SetPosition(position); }
ui::Size CCvnwhiteView::GetTotalSize() const { return frame_.TotalSize(); }

std::optional<ui::Point> CCvnwhiteView::ClientToImage(ui::Point client) const {
  if (!doc_.HasPage()) return std::nullopt;
  return cvnwhite::ClientToImage(client, GetScrollPosition(), doc_.zoom());
}

void CCvnwhiteView::OnUpdate(DocumentView*, int) {
  // Updates that arrive before Create made the window are ignored.
  if (!IsWindow()) return;
  if (doc_.HasPage()) {
    const ui::Point old_position = GetScrollPosition();
    const ui::Size old_total = GetTotalSize();
    const ui::Size total = ZoomedSize(doc_.page().width(), doc_.page().height(), doc_.zoom());
    frame_.SetTotalSize(total);
    // A zero side means there is no earlier size to scale from, as before the first page.
    // Otherwise the position is rescaled, so the same part of the page stays in view after a zoom.
    if (old_total.cx != 0 && old_total.cy != 0) {
      ScrollToPosition({RescaledScrollPosition(old_position.x, old_total.cx, total.cx, frame_.width()),
                        RescaledScrollPosition(old_position.y, old_total.cy, total.cy, frame_.height())});
    }
  }
  Invalidate(false);
}

bool CCvnwhiteView::PreTranslateMessage(const ui::Message& m) {
  if (m.message == ui::WM_LBUTTONDOWN) SetCursor(ui::Cursor::Cross);
  if (m.message == ui::WM_KEYDOWN && accelerators_) {
    unsigned modifiers = kNoModifier;
    // A negative key state is read as the key being held.
    if (ui::GetKeyState(ui::VK_CONTROL) < 0) modifiers |= kCtrl;
    if (ui::GetKeyState(ui::VK_SHIFT) < 0) modifiers |= kShift;
    if ((m.flags & ui::KF_ALTDOWN) || ui::GetKeyState(ui::VK_MENU) < 0) modifiers |= kAlt;
    // A key the handler runs as an accelerator is consumed and never reaches the window.
    if (accelerators_(modifiers, m.key)) return true;
  }
  return ui::Window::PreTranslateMessage(m);
}

void CCvnwhiteView::OnLButtonDown(std::uint32_t flags, ui::Point pt) {
  SetFocus();
  // A press starts tracking only with the whiteout tool, a page and no drag already running. On
  // empty space it starts a new rectangle; on the rectangle or its handles it moves or resizes it.
  // The capture keeps moves and the release coming here when the pointer leaves the window.
  if (doc_.tool_mode() == kToolWhiteout && doc_.HasPage() && !tracker_.IsTracking()) {
    const int hit = tracker_.HitTest(pt);
    if (hit == RectTracker::kHitNothing) {
      tracker_.BeginRubberBand(pt);
    } else {
      tracker_.BeginTrack(pt, hit);
    }
    SetCapture();
    Invalidate(false);
  }
  ui::Window::OnLButtonDown(flags, pt);
}

void CCvnwhiteView::OnMouseMove(std::uint32_t flags, ui::Point pt) {
  if (tracker_.IsTracking()) {
    tracker_.TrackTo(pt);
    Invalidate(false);
  } else {
    const int hit = tracker_.HitTest(pt);
    // Handles show their resize pointer. The rectangle's middle and empty space show the cross
    // over a page and the arrow without one.
    if (hit != RectTracker::kHitNothing && hit != RectTracker::kHitMiddle) {
      SetCursor(RectTracker::CursorFor(hit));
    } else if (doc_.HasPage()) {
      SetCursor(ui::Cursor::Cross);
    } else {
      SetCursor(ui::Cursor::Arrow);
    }
  }
  ui::Window::OnMouseMove(flags, pt);
}

void CCvnwhiteView::OnLButtonUp(std::uint32_t flags, ui::Point pt) {
  if (tracker_.IsTracking()) {
    std::optional<ui::Rect> result = tracker_.Finish(pt);
    ReleaseCapture();
    // When Finish gives nothing, the tracker's rectangle is cleared so no outline is left over.
    if (result) {
      ApplyWhiteout(*result);
    } else {
      tracker_.rect = ui::Rect();
    }
    OnUpdate(nullptr, kHintRedraw);
  }
  ui::Window::OnLButtonUp(flags, pt);
}

void CCvnwhiteView::OnKeyDown(std::uint32_t virtual_key, std::uint32_t repeat, std::uint32_t flags) {
  // Escape during a drag drops the rectangle and releases the capture; at other times the key goes
  // on to the window.
  if (virtual_key == ui::VK_ESCAPE && tracker_.IsTracking()) {
    tracker_.Cancel();
    tracker_.rect = ui::Rect();
    ReleaseCapture();
    Invalidate(false);
    return;
  }
  ui::Window::OnKeyDown(virtual_key, repeat, flags);
}

void CCvnwhiteView::OnMouseWheel(std::uint32_t flags, int delta, ui::Point pt) {
  // Integer division: a delta of 120 gives -3 lines and -120 gives 3, while a delta under 40 in
  // size scrolls nothing.
  frame_.ScrollLines(0, -delta / 40);  // three lines a notch
  ui::Window::OnMouseWheel(flags, delta, pt);
}

void CCvnwhiteView::ApplyWhiteout(const ui::Rect& rect) {
  if (!doc_.HasPage()) return;
  {
    ui::WaitCursor wait;
    // When the rectangle yields no page pixels the document is still marked modified, as
    // WhitenPagePixels does for a rectangle off the page.
    if (auto pixels = WhitedPagePixels(rect, GetScrollPosition(), doc_.zoom())) {
      doc_.WhitenPagePixels(*pixels);
    } else {
      doc_.SetModifiedFlag();
    }
    tracker_.rect = ui::Rect();
  }
  OnUpdate(nullptr, kHintRedraw);
}

bool CCvnwhiteView::OnEraseBkgnd(ui::DC&) { return true; }  // OnDraw paints every pixel

void CCvnwhiteView::OnPaint(ui::DC& dc) {
  const ui::Point position = GetScrollPosition();
  // Shifting the viewport lets OnDraw work in page coordinates. The band is drawn afterwards at
  // origin 0,0 because the tracker's rectangle is in client coordinates.
  dc.SetViewportOrg(-position.x, -position.y);
  OnDraw(dc);
  if (tracker_.IsTracking()) {
    dc.SetViewportOrg(0, 0);
    const ui::Rect band = tracker_.TrackingRect();
    if (!band.IsEmpty()) dc.DrawFocusRect(band);
  }
}

void CCvnwhiteView::OnDraw(ui::DC& target) {
  // A printer gets only the page, with no hatch and no off-screen bitmap.
  if (target.IsPrinting()) {
    if (doc_.HasPage()) PrintPageOn(target, doc_.page());
    return;
  }
  COffscreenDC offscreen(target);
  ui::DC& dc = offscreen.dc();
  const ui::Rect client = GetClientRect();
  const ui::Size total = GetTotalSize();
  // The background covers the larger of the window and the zoomed page, so a page smaller than the
  // window is framed by hatch.
  const ui::Rect background(0, 0, std::max(client.Width(), total.cx), std::max(client.Height(), total.cy));
  // The hatch starts at the page's corner wherever the view is scrolled to.
  const ui::Point origin = dc.LPtoDP({0, 0});
  // The remainder keeps the brush origin within 8 pixels. A logical origin at device x = -203
  // gives a brush origin of -3.
  dc.SetBrushOrg(origin.x % 8, origin.y % 8);
  const ui::Brush previous = dc.SelectObject(hatch_);
  dc.FillRect(background, hatch_);
  dc.SelectObject(previous);
  if (doc_.HasPage()) {
    const ui::Rect& box = offscreen.rect();
    doc_.page().draw_zoomed(dc.painter(), doc_.zoom() == 1.0f ? 1.0 : double(doc_.zoom()),
                            QRect(box.left, box.top, box.Width(), box.Height()));
  }
}

}  // namespace cvnwhite
