// A memory device context for one paint: everything is drawn into a bitmap of the target's clip
// box and copied to the target in one go when it is destroyed, so the screen does not flicker.
// On a printer the target itself is drawn on.
#pragma once

#include <memory>

#include "ui/bitmap.h"
#include "ui/dc.h"

namespace cvnwhite {

class COffscreenDC {
 public:
  explicit COffscreenDC(ui::DC& target);
  ~COffscreenDC();
  COffscreenDC(const COffscreenDC&) = delete;
  COffscreenDC& operator=(const COffscreenDC&) = delete;

  // The context to draw on: the memory context, or the target when printing.
  ui::DC& dc() { return offscreen_ ? *memory_ : target_; }
  // The target's clip box in logical units.
  const ui::Rect& rect() const { return rect_; }

 private:
  ui::DC& target_;
  ui::Rect rect_;
  bool offscreen_ = false;
  std::unique_ptr<ui::Bitmap> bitmap_;
  std::unique_ptr<ui::DC> memory_;
};

}  // namespace cvnwhite
