/*
 * Implements the link static whose text colour follows its state. All links in the process share
 * one set of four colours and one hand cursor. TextColor picks among them from the hover, active
 * and visited flags that the mouse, focus and key handlers set and clear. On creation,
 * PreSubclassWindow fills the target and the text from each other, underlines a copy of the font,
 * shrinks the window to the text and registers the tooltip, so a target or options set afterwards
 * reach none of these. FollowLink hands the target to the desktop opener, and any result of 32 or
 * less becomes a beep and a message box.
 */
#include "hyper_link.h"

#include <QApplication>
#include <optional>

#include "os/desktop_opener.h"
#include "ui/dc.h"
#include "ui/dialogs.h"
#include "ui/keys.h"

namespace {

// Shared by every CHyperLink until SetLinkColors replaces them: blue normal, teal active, purple
// visited, red hover.
CHyperLink::LinkColors g_colors{ui::RGB(0, 0, 255), ui::RGB(0, 128, 128), ui::RGB(128, 0, 128),
                                ui::RGB(255, 0, 0)};
// Empty until the first LoadLinkCursor and then kept for the rest of the process.
std::optional<ui::Cursor> g_link_cursor;

// The caption of the control library's own message boxes.
constexpr const char* kMessageCaption = "OVDATE";

}  // namespace

CHyperLink::CHyperLink() = default;

void CHyperLink::SetLinkColors(ui::COLORREF normal, ui::COLORREF active, ui::COLORREF visited, ui::COLORREF hover) {
  // Only the hover slot maps kSystemHighlight, and it is resolved here once, so a later change of
  // the system highlight is not followed.
  g_colors = {normal, active, visited, hover == kSystemHighlight ? ui::GetSysColor(ui::COLOR_HIGHLIGHT) : hover};
}

CHyperLink::LinkColors CHyperLink::GetLinkColors() { return g_colors; }

ui::COLORREF CHyperLink::TextColor() const {
  // Hover wins only with kHoverColor, and active beats visited unless kNoActiveColor is set; with
  // the default options a focused, visited link draws in the active colour.
  if (over_ && (options_ & kHoverColor)) return g_colors.hover;
  if (active_ && !(options_ & kNoActiveColor)) return g_colors.active;
  if (visited_) return g_colors.visited;
  return g_colors.normal;
}

int CHyperLink::OnCreate() {
  // Runs before the base creation so the text, font, size and tooltip are ready when the static
  // first appears.
  PreSubclassWindow();
  return ui::Static::OnCreate();
}

void CHyperLink::PreSubclassWindow() {
  // When both the target and the text are empty, both stay empty.
  if (target_.empty()) target_ = GetWindowText();
  if (GetWindowText().empty()) ui::Window::SetWindowText(target_);
  if (HasFont()) {
    link_font_ = GetFont();
    link_font_.underline = (options_ & kUnderline) != 0;
    SetFont(link_font_, true);
    FitToText();
  } else {
    // With no font there is nothing to measure, so fitting is dropped from the options for good.
    options_ &= ~kFitToText;
  }
  if (!(options_ & kStandardCursor)) {
    LoadLinkCursor();
    if (g_link_cursor) SetCursor(*g_link_cursor);
  }
  tip_.Create(this);
  tip_.AddTool(this, target_);
  // The tooltip shows the target as it stands now; a later SetURL does not update it.
  tip_.Activate(true);  // the layer's tips start inactive
}

void CHyperLink::LoadLinkCursor() {
  // The desktop's pointing hand, once per process.
  if (!g_link_cursor) g_link_cursor = ui::Cursor::Hand;
}

// Shrinks the window to the text extent while keeping the static's alignment, e.g. SS_CENTER with
// width 100 and text 60 gives off 20, so left moves in by 20 and right by 20, leaving 60.
void CHyperLink::FitToText() {
  if (!(options_ & kFitToText)) return;
  const ui::Rect window = GetWindowRect();
  ui::Window* parent = GetParent();
  ui::Rect r = parent ? parent->ScreenToClient(window) : window;
  const ui::Rect client = GetClientRect();
  // The text is measured on a scratch 1 x 1 bitmap with the link font, so no window DC is needed.
  ui::Bitmap scratch(1, 1);
  ui::DC measure(scratch);
  measure.SelectObject(link_font_);
  const ui::Size text = measure.GetTextExtent(GetWindowText());
  const std::uint32_t style = GetStyle();
  if (style & ui::SS_CENTERIMAGE) {
    const int off = (r.Height() - text.cy) / 2;
    r.top += off;
    r.bottom -= off;
  } else {
    r.bottom = r.top + text.cy;
  }
  switch (style & ui::SS_TYPEMASK) {
    case ui::SS_CENTER: {
      const int off = (r.Width() - text.cx) / 2;
      r.left += off;
      r.right -= off;
      break;
    }
    case ui::SS_RIGHT: r.left = r.right - text.cx; break;
    default: r.right = r.left + text.cx; break;
  }
  // Adds the border back (window minus client size) so that the client area, not the whole window,
  // matches the text.
  MoveWindow(r.left, r.top, r.Width() + window.Width() - client.Width(), r.Height() + window.Height() - client.Height(),
             true);
}

ui::Brush CHyperLink::OnCtlColor(ui::DC& dc) {
  dc.SetTextColor(TextColor());
  dc.SetBkMode(ui::TRANSPARENT);
  // The null brush and transparent mode let the parent's background show behind the text.
  return ui::Brush::Null();
}

bool CHyperLink::PreTranslateMessage(const ui::Message& m) {
  tip_.RelayEvent(m);
  return ui::Static::PreTranslateMessage(m);
}

// The first move sets hover and takes the capture so that a later move outside still arrives here
// and ends the hover.
void CHyperLink::OnMouseMove(std::uint32_t flags, ui::Point pt) {
  if (!over_) {
    over_ = true;
    Invalidate();
    SetCapture();
  } else if (!GetClientRect().Contains(pt)) {
    over_ = false;
    ReleaseCapture();
    Invalidate();
  }
  ui::Static::OnMouseMove(flags, pt);
}

void CHyperLink::OnLButtonDown(std::uint32_t flags, ui::Point pt) {
  if (options_ & kFocusOnButtonDown) SetFocus();
  if (options_ & kFollowOnButtonDown) FollowLink();
  // Marking the link active on press is what lets the matching button-up follow it.
  active_ = true;
  ui::Static::OnLButtonDown(flags, pt);
}

void CHyperLink::OnLButtonUp(std::uint32_t flags, ui::Point pt) {
  // Skipped when the press already followed the link, so one click opens the target only once.
  if (active_ && !(options_ & kFollowOnButtonDown)) FollowLink();
  ui::Static::OnLButtonUp(flags, pt);
}

void CHyperLink::OnSetFocus(ui::Window* old_focus) {
  active_ = true;
  Invalidate();
  ui::Static::OnSetFocus(old_focus);
}

void CHyperLink::OnKillFocus(ui::Window* new_focus) {
  // Losing focus is the only place active is cleared.
  over_ = false;
  active_ = false;
  Invalidate();
  ui::Static::OnKillFocus(new_focus);
}

void CHyperLink::OnKeyDown(std::uint32_t virtual_key, std::uint32_t repeat, std::uint32_t flags) {
  if (virtual_key == ui::VK_SPACE) {
    FollowLink();
    return;
  }
  ui::Static::OnKeyDown(virtual_key, repeat, flags);
}

void CHyperLink::FollowLink() {
  // The show command is passed on, but LaunchUrl does not use it.
  const int result = LaunchUrl(target_, ui::SW_SHOW);
  if (result <= 32) {
    QApplication::beep();
    ShowLaunchError(result);
    return;
  }
  // Only a launch that succeeds marks the link as visited.
  visited_ = true;
  Invalidate();
}

// Returns only kLaunched or kNoHandler, so from FollowLink the only reason shown is the one for
// code 31.
int CHyperLink::LaunchUrl(const std::string& target, int) {
  // The desktop's handler stands for the shell's "open" and for the browser registered for web
  // pages alike: it knows both.
  return os::desktop_opener().open(target) ? kLaunched : kNoHandler;
}

void CHyperLink::ShowLaunchError(int code) {
  ui::MessageBox(this, "Can't open link:\n\n" + LaunchErrorText(code), kMessageCaption,
                 ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// Any code not listed, such as 1, is shown with its number in the text.
std::string CHyperLink::LaunchErrorText(int code) {
  switch (code) {
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred. ";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30: return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return "Unknown Error (" + std::to_string(code) + ") occurred.";
  }
}
