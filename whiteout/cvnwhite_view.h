// The view: the page at the document's zoom on a hatched background that stays fixed to the page
// while it scrolls; a dragged rectangle turns white; the scroll sizes follow the zoom.
#pragma once

#include <functional>

#include "cvnwhite_doc.h"
#include "rect_tracker.h"
#include "ui/drawing_tools.h"
#include "ui/window.h"

namespace cvnwhite {

class ScrollFrame;

class CCvnwhiteView : public ui::Window, public DocumentView {
 public:
  // The view draws doc inside frame's bars; Create makes its window in the frame.
  CCvnwhiteView(CCvnwhiteDoc& doc, ScrollFrame& frame);
  ~CCvnwhiteView() override;

  bool Create();
  CCvnwhiteDoc& GetDocument() { return doc_; }

  // DocumentView: recompute the scroll sizes and position, then redraw.
  void OnUpdate(DocumentView* sender, int hint) override;
  // Draws on the screen (through an off-screen bitmap) or, when dc prints, the page alone.
  void OnDraw(ui::DC& dc);

  ui::Point GetScrollPosition() const;
  void ScrollToPosition(ui::Point position);
  ui::Size GetTotalSize() const;
  // Page pixel under a client point (nothing without a page).
  std::optional<ui::Point> ClientToImage(ui::Point client) const;
  const RectTracker& tracker() const { return tracker_; }

  // Keys go here first; true when the key was an accelerator and its command ran.
  void SetAcceleratorHandler(std::function<bool(unsigned modifiers, unsigned virtual_key)> handler) {
    accelerators_ = std::move(handler);
  }

  static constexpr ui::COLORREF kHatchColor = ui::RGB(191, 191, 191);

 protected:
  bool PreTranslateMessage(const ui::Message& m) override;
  void OnLButtonDown(std::uint32_t flags, ui::Point pt) override;
  void OnLButtonUp(std::uint32_t flags, ui::Point pt) override;
  void OnMouseMove(std::uint32_t flags, ui::Point pt) override;
  void OnMouseWheel(std::uint32_t flags, int delta, ui::Point pt) override;
  void OnKeyDown(std::uint32_t virtual_key, std::uint32_t repeat, std::uint32_t flags) override;
  bool OnEraseBkgnd(ui::DC& dc) override;
  void OnPaint(ui::DC& dc) override;

 private:
  void ApplyWhiteout(const ui::Rect& rect);
  void EndTrack();

  CCvnwhiteDoc& doc_;
  ScrollFrame& frame_;
  ui::Brush hatch_ = ui::Brush::Hatch(ui::HS_DIAGCROSS, kHatchColor);
  RectTracker tracker_{RectTracker::kDottedLine | RectTracker::kResizeOutside};
  std::function<bool(unsigned, unsigned)> accelerators_;
};

}  // namespace cvnwhite
