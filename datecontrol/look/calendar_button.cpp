/*
 * Drop button of the date control: it creates itself as a push or icon button, switches to owner
 * drawing when visual styles or the owner's ForceXPStyle apply, and paints a themed drop-down
 * button or a classic frame. A mouse activation records whether the calendar already had the
 * focus, so the click that follows closes it instead of reopening it. Clicks and double clicks
 * arrive as reflected commands and go to the owner.
 */
#include "calendar_button.h"

#include "look_icons.h"
#include "theme_api.h"
#include "ui/dc.h"
#include "ui/messages.h"

bool CCalendarButton::CreateButton(ui::Window* parent, const ui::Rect& rect, bool combo_style, bool flat) {
  std::uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_PUSHBUTTON;
  if (combo_style) style |= ui::BS_ICON;
  if (flat) style |= ui::BS_FLAT;
  SetWindowText("...");
  if (combo_style) SetIcon(look_icons::ComboButtonIcon());
  return Create(parent, rect, kId, style);
}

// The owner-draw flag is added only after the base creation succeeds; the classic style set first
// covers buttons the toolkit keeps drawing.
int CCalendarButton::OnCreate() {
  if (ui::Button::OnCreate() == -1) return -1;
  // Drawn by the toolkit, the button has the classic look; the themed look is owner-drawn.
  SetLookStyle(ui::ThemeApi::ClassicStyle(), ui::ThemeApi::ClassicPalette());
  if (CThemeApi::Get().UsesVisualStyles() || owner_.ForceXPStyle()) {
    SetButtonStyle(GetButtonStyle() | ui::BS_OWNERDRAW, false);
  }
  return 0;
}

// Disabled wins only when the state is exactly ODS_DISABLED; select draws pressed, focus and
// kDrawHover draw hot, anything else, kDrawLeave included, draws normal.
int CCalendarButton::ThemedState(const ui::DrawItemStruct& item) {
  if (item.item_state == ui::ODS_DISABLED) return ui::CBXS_DISABLED;
  switch (item.item_action) {
    case ui::ODA_SELECT: return ui::CBXS_PRESSED;
    case ui::ODA_FOCUS:
    case kDrawHover: return ui::CBXS_HOT;
    default: return ui::CBXS_NORMAL;
  }
}

void CCalendarButton::DrawItem(const ui::DrawItemStruct& item) {
  CThemeApi& api = CThemeApi::Get();
  ui::HTHEME theme = api.OpenThemeData(nullptr, "COMBOBOX");
  // A theme can open without visual styles, so both conditions decide; the handle is closed either
  // way below.
  if (theme && (api.UsesVisualStyles() || owner_.ForceXPStyle())) {
    api.DrawThemeBackground(theme, *item.dc, ui::CP_DROPDOWNBUTTON, ThemedState(item), item.rc_item, nullptr);
  } else {
    // Without a theme to draw with, the owner-drawn button still shows: as the classic button.
    DrawClassic(item);
  }
  if (theme) api.CloseThemeData(theme);
}

void CCalendarButton::DrawClassic(const ui::DrawItemStruct& item) {
  ui::DC& dc = *item.dc;
  const bool pressed = item.item_state & ui::ODS_SELECTED;
  const bool disabled = item.item_state & ui::ODS_DISABLED;
  unsigned state = ui::DFCS_BUTTONPUSH;
  if (pressed) state |= ui::DFCS_PUSHED;
  if (disabled) state |= ui::DFCS_INACTIVE;
  if (IsFlat()) state |= ui::DFCS_FLAT;
  dc.DrawFrameControl(item.rc_item, ui::DFC_BUTTON, state);
  // The pressed face moves one pixel right and down so the content looks pushed in.
  const ui::Rect face = pressed ? item.rc_item.Offset(1, 1) : item.rc_item;
  if (GetButtonStyle() & ui::BS_ICON) {
    const ui::Icon& icon = GetIcon();
    const ui::Size s = icon.GetSize();
    // Centred in the face: a 40-wide face and a 16-wide icon put it at left + 12.
    dc.DrawIcon(face.left + (face.Width() - s.cx) / 2, face.top + (face.Height() - s.cy) / 2, icon);
    return;
  }
  dc.SelectObject(GetFont());
  dc.SetBkMode(ui::TRANSPARENT);
  dc.SetTextColor(ui::GetSysColor(disabled ? ui::COLOR_GRAYTEXT : ui::COLOR_BTNTEXT));
  dc.DrawText(GetWindowText(), face, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
}

int CCalendarButton::OnMouseActivate() {
  owner_.EnsureCalendar();
  // Recorded at activation, before the click is handled, so OnClicked can tell the calendar was
  // open.
  if (owner_.CalendarHasFocus()) was_open_ = true;
  return ui::Button::OnMouseActivate();
}

void CCalendarButton::OnMouseMove(std::uint32_t flags, ui::Point pt) {
  if (IsOwnerDraw()) {
    // Capture is taken on the first move so moves keep arriving after the pointer leaves, and
    // released once one lands outside the client rect.
    if (!GetCapture()) {
      RedrawItem(kDrawHover);
      SetCapture();
    }
    if (!GetClientRect().Contains(pt)) {
      RedrawItem(kDrawLeave);
      ReleaseCapture();
    }
  }
  ui::Button::OnMouseMove(flags, pt);
}

void CCalendarButton::OnMouseLeave() {
  // The pointer went where no window of the layer reports it (outside the control's window).
  if (!IsOwnerDraw() || IsPressed()) return;
  RedrawItem(kDrawLeave);
  if (GetCapture() == this) ReleaseCapture();
}

bool CCalendarButton::OnCommandReflect(int code) {
  if (code == ui::BN_CLICKED) {
    OnClicked();
    return true;
  }
  if (code == ui::BN_DOUBLECLICKED) {
    owner_.FireDblClick();
    return true;
  }
  return false;
}

void CCalendarButton::OnClicked() {
  owner_.EnsureCalendar();
  owner_.ActivateIfNeeded();
  owner_.FireClick();
  // That click only closes the calendar and clears the flag, so the next click opens it again.
  if (was_open_) {
    was_open_ = false;
    owner_.CloseCalendar();
    return;
  }
  // Without a window there is no rectangle to open the calendar at.
  if (!IsWindow()) return;
  const ui::Rect r = GetWindowRect();
  // Bottom-right of the button in screen coordinates; without tabs a bottom of 200 gives 186.
  const ui::Point anchor{r.right, owner_.ShowTabs() ? r.bottom : r.bottom - kNoTabsLift};
  owner_.OpenCalendarAt(anchor, 1, owner_.IsRangeMode() ? 2 : 0);
}
