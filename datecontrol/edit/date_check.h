// CDateCheck: the small check box inside a date edit. Checked while the edit holds a date; a
// click clears the date or sets today.
#pragma once

#include "date_edit_owner.h"
#include "ui/bitmap.h"
#include "ui/window.h"

class CDateEdit;

class CDateCheck : public ui::Window {
 public:
  static constexpr int kCheckedIcon = 225;
  static constexpr int kUncheckedIcon = 226;

  CDateCheck(CDateEdit& edit, CDateEditOwner& owner);

  bool GetCheck() const { return checked_; }
  // Stores a changed state and repaints the window when it exists.
  void SetCheck(bool checked);

  // 11 x 11 pictures: a white box with a dark frame, with or without the check mark.
  static const ui::Icon& CheckedIcon();
  static const ui::Icon& UncheckedIcon();

 protected:
  bool OnEraseBkgnd(ui::DC& dc) override;
  void OnPaint(ui::DC& dc) override;
  void OnLButtonDown(std::uint32_t flags, ui::Point pt) override;

 private:
  CDateEdit& edit_;
  CDateEditOwner& owner_;
  bool checked_ = false;
};
