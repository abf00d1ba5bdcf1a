/*
 * A static text control. OnPaint fills SS_BLACKRECT styles with the frame colour; otherwise it
 * draws the window text with the alignment and wrapping that the style bits ask for, an optional
 * sunken border, and the colours that OnCtlColor sets on the DC. The background is left to what
 * lies below unless OnCtlColor returns a non-null brush, and a transparent hit test lets the mouse
 * through.
 */
#include "ui/static.h"

#include "ui/dc.h"

namespace ui {

Static::Static() {
  // What lies below shows through a transparent background.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool Static::Create(const std::string& text, std::uint32_t style, const Rect& rect, Window* parent, int id) {
  // The base setter is used here so that no repaint is requested before the window exists.
  Window::SetWindowText(text);
  return Window::Create(parent, rect, id, style);
}

void Static::SetWindowText(const std::string& text) {
  Window::SetWindowText(text);
  // The base setter does not repaint, so the new text is shown through update().
  update();
}

void Static::SetFont(const Font& font, bool redraw) {
  // has_font_ records that a font was given explicitly.
  has_font_ = true;
  Window::SetFont(font, redraw);
}

int Static::OnCreate() {
  // Decided once, at creation: when the hit test is transparent, mouse events pass through to the
  // widget below.
  setAttribute(Qt::WA_TransparentForMouseEvents, OnNcHitTest() == HTTRANSPARENT);
  return Window::OnCreate();
}

bool Static::OnEraseBkgnd(DC&) { return true; }  // the background comes with OnCtlColor

Brush Static::OnCtlColor(DC& dc) {
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkMode(TRANSPARENT);
  return Brush::Null();
}

void Static::OnPaint(DC& dc) {
  const Rect client = GetClientRect();
  const std::uint32_t style = GetStyle();
  if ((style & SS_TYPEMASK) == SS_BLACKRECT) {
    dc.FillSolidRect(client, GetSysColor(COLOR_WINDOWFRAME));
    // The 3D border needs at least two pixels each way.
    if ((style & SS_SUNKEN) && client.Height() >= 2 && client.Width() >= 2) {
      dc.Draw3dRect(client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    return;
  }
  // A subclass's OnCtlColor may return a real brush; the default's null brush leaves the
  // background untouched.
  const Brush background = OnCtlColor(dc);
  if (background.kind != Brush::Kind::Null) dc.FillRect(client, background);
  Rect text_rect = client;
  // A sunken text loses one pixel on each side to the border.
  if ((style & SS_SUNKEN) && client.Height() >= 2) {
    dc.Draw3dRect(client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    text_rect = client.Deflate(1, 1);
  }
  // DT_NOPREFIX draws "&" as it is, not as a mnemonic underline.
  unsigned flags = DT_NOPREFIX;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: flags |= DT_CENTER; break;
    case SS_RIGHT: flags |= DT_RIGHT; break;
    default: break;
  }
  // SS_CENTERIMAGE gives one vertically centred line; otherwise the text wraps at word breaks.
  flags |= (style & SS_CENTERIMAGE) ? (DT_VCENTER | DT_SINGLELINE) : DT_WORDBREAK;
  dc.SelectObject(GetFont());
  dc.DrawText(GetWindowText(), text_rect, flags);
}

}  // namespace ui
