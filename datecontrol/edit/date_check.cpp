/*
 * Draws and toggles the check box that sits inside a date edit. SetCheck only mirrors the edit's
 * state and repaints. A click flips the box and writes either no date (0.0) or today into the
 * edit, and the edit reports that change to its owner. Painting uses the themed button check box
 * when visual styles or the owner's XP option are on and the theme opens. Otherwise it draws one
 * of the two 11 x 11 icons built here.
 */
#include "date_check.h"

#include <QImage>
#include <QPainter>

#include "date_edit.h"
#include "theme_api.h"
#include "ui/dc.h"

namespace {

ui::Icon MakeCheckIcon(bool checked) {
  QImage image(11, 11, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(255, 255, 255));
  QPainter p(&image);
  p.setPen(QColor(64, 64, 64));
  p.drawRect(0, 0, 10, 10);
  if (checked) {
    // A check mark of three-pixel strokes: down from (2,5) to (4,7), up to (8,3).
    const QColor mark(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
      for (int t = 0; t < 3; ++t) image.setPixel(2 + i, 4 + i + t, mark.rgba());
    }
    for (int i = 0; i < 4; ++i) {
      for (int t = 0; t < 3; ++t) image.setPixel(5 + i, 5 - i + t, mark.rgba());
    }
  }
  p.end();
  return ui::Icon(image);
}

}  // namespace

// Each icon is built on its first request and then kept in a function-local static for the rest of
// the program.
const ui::Icon& CDateCheck::CheckedIcon() {
  static const ui::Icon icon = MakeCheckIcon(true);
  return icon;
}

const ui::Icon& CDateCheck::UncheckedIcon() {
  static const ui::Icon icon = MakeCheckIcon(false);
  return icon;
}

CDateCheck::CDateCheck(CDateEdit& edit, CDateEditOwner& owner) : edit_(edit), owner_(owner) {}

void CDateCheck::SetCheck(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (IsWindow()) Invalidate(true);
}

bool CDateCheck::OnEraseBkgnd(ui::DC& dc) {
  // The box is filled with the owner's BackColor, the same colour the edit applies to itself.
  dc.SetBkColor(owner_.BackColor());
  dc.FillSolidRect(GetClientRect(), owner_.BackColor());
  return true;
}

void CDateCheck::OnPaint(ui::DC& dc) {
  CThemeApi& themes = CThemeApi::Get();
  if (themes.UsesVisualStyles() || owner_.ForceXPStyle()) {
    if (ui::HTHEME theme = themes.OpenThemeData(this, "BUTTON")) {
      const int state = checked_ ? ui::CBS_CHECKEDNORMAL : ui::CBS_UNCHECKEDNORMAL;
      // The themed box is drawn at 14 x 14 from the client origin, while the icon fallback is
      // drawn at (1,1).
      const ui::Rect box{0, 0, 14, 14};
      themes.DrawThemeBackground(theme, dc, ui::BP_CHECKBOX, state, box, nullptr);
      themes.CloseThemeData(theme);
      return;
    }
  }
  dc.DrawIcon(1, 1, checked_ ? CheckedIcon() : UncheckedIcon(), 11, 11);
}

void CDateCheck::OnLButtonDown(std::uint32_t flags, ui::Point pt) {
  // A press on the check box is a press in the control, as one on the edit around it is.
  owner_.FireClick();
  checked_ = !checked_;
  Invalidate(true);
  if (!checked_) {
    edit_.SetDate(0.0);
    edit_.NotifyDateChanged(edit_.GetDate());
    edit_.UpdateText();
  } else {
    // Checking fills in today and moves the selection to the first segment, ready for typing.
    edit_.SetDate(owner_.Today());
    edit_.NotifyDateChanged(edit_.GetDate());
    edit_.UpdateText();
    edit_.SelectSegment(0);
  }
  ui::Window::OnLButtonDown(flags, pt);
}
