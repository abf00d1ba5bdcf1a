/*
 * An about box on a 260 by 82 dialog-unit frame: OnInitDialog builds its statics, OK button and
 * link, each placed by dialog units mapped to pixels, and OnPaint draws the icon after the base
 * painting.
 */
#include "date_about_dlg.h"

#include "look_icons.h"
#include "ui/dc.h"
#include "ui/dialogs.h"

namespace {
const ui::Font kDialogFont = ui::Font::FromPoints("MS Sans Serif", 8);
}  // namespace

CDateAboutDlg::CDateAboutDlg(ui::Window* control) : ui::Dialog(kCaption, 260, 82, kDialogFont), control_(control) {}

// statics_ owns each static for the dialog's life; the returned reference survives later pushes
// because the vector holds pointers.
ui::Static& CDateAboutDlg::AddStatic(const std::string& text, std::uint32_t style, int x, int y, int cx, int cy) {
  auto s = std::make_unique<ui::Static>();
  s->SetFont(kDialogFont, false);
  s->Create(text, ui::WS_CHILD | ui::WS_VISIBLE | style, MapDialogRect(x, y, cx, cy), this, -1);
  statics_.push_back(std::move(s));
  return *statics_.back();
}

bool CDateAboutDlg::OnInitDialog() {
  SetBackgroundColor(ui::GetSysColor(ui::COLOR_BTNFACE));
  AddStatic(kVersionText, ui::SS_LEFT, 79, 6, 130, 8);
  AddStatic(kNotice, ui::SS_LEFT, 3, 68, 128, 8);
  AddButton(ui::IDOK, "OK", 219, 66, 40, 14, true);
  // A one-unit-high sunken black rectangle serves as the line above the OK button.
  AddStatic("", ui::SS_BLACKRECT | ui::SS_SUNKEN, 4, 63, 255, 1);
  link_.SetFont(kDialogFont, false);
  link_.Create(kWebAddress, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP, MapDialogRect(9, 51, 57, 8), this, kLinkId);
  return ui::Dialog::OnInitDialog();
}

void CDateAboutDlg::OnPaint(ui::DC& dc) {
  ui::Dialog::OnPaint(dc);
  dc.DrawIcon(0, 0, look_icons::AboutBoxIcon(), 120, 100);
}
