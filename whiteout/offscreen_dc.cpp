#include "offscreen_dc.h"

namespace cvnwhite {

COffscreenDC::COffscreenDC(ui::DC& target) : target_(target), rect_(target.GetClipBox()) {
  offscreen_ = !target.IsPrinting() && !rect_.IsEmpty();
  if (!offscreen_) return;
  // Logical and device units are the same pixels here, so the box's size is the bitmap's.
  bitmap_ = std::make_unique<ui::Bitmap>(rect_.Width(), rect_.Height(), target.GetBkColor());
  memory_ = std::make_unique<ui::DC>(*bitmap_);
  memory_->SetWindowOrg(rect_.left, rect_.top);
  memory_->SetBkColor(target.GetBkColor());
}

COffscreenDC::~COffscreenDC() {
  if (!offscreen_) return;
  memory_.reset();  // ends the painting into the bitmap before it is read
  target_.DrawBitmap(rect_.left, rect_.top, *bitmap_);
}

}  // namespace cvnwhite
