// The messages a window handles, the window styles callers create windows with, and the
// notification codes controls send to their parent.
#pragma once

#include <cstdint>

#include "ui/geometry.h"

namespace ui {

class Window;

// Message numbers (the input messages that go through PreTranslateMessage).
enum MessageId : std::uint32_t {
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A,
};

// Key flags of key messages.
enum KeyFlag : std::uint32_t {
  KF_EXTENDED = 0x0100,  // arrows, Insert, Delete, Home, End, Page Up/Down, keypad Enter
  KF_ALTDOWN = 0x2000,   // Alt held (there are no separate system-key messages)
  KF_REPEAT = 0x4000,    // the key was already down (auto-repeat)
  KF_UP = 0x8000,        // key up
};

// One input message, as PreTranslateMessage sees it and SendMessage delivers it.
struct Message {
  std::uint32_t message = 0;  // WM_*
  std::uint32_t key = 0;      // key messages: the virtual-key code; WM_CHAR: the character (UTF-32)
  std::uint32_t repeat = 1;   // key messages: repeat count
  std::uint32_t flags = 0;    // key messages: KF_*; mouse messages: MK_*
  Point pt;                   // mouse messages: the point in the target's client coordinates
  int wheel_delta = 0;        // WM_MOUSEWHEEL: 120 per notch, positive away from the user
  Window* target = nullptr;   // the window the message is for
};

// Window styles.
enum WindowStyle : std::uint32_t {
  WS_OVERLAPPED = 0x00000000,
  WS_TABSTOP = 0x00010000,
  WS_HSCROLL = 0x00100000,
  WS_VSCROLL = 0x00200000,
  WS_BORDER = 0x00800000,     // a one-pixel frame
  WS_DISABLED = 0x08000000,
  WS_VISIBLE = 0x10000000,
  WS_CHILD = 0x40000000,
  WS_POPUP = 0x80000000,
};
enum WindowExStyle : std::uint32_t {
  WS_EX_CLIENTEDGE = 0x00000200,  // a two-pixel sunken frame (inside a WS_BORDER frame)
};

// ShowWindow commands.
enum ShowCommand : int {
  SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
  SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWNA = 8, SW_RESTORE = 9,
};

// OnSize types.
enum SizeType : int { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// SetWindowPos flags.
enum WindowPosFlag : std::uint32_t {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOZORDER = 0x0004,
  SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010,
  SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080,
};

// Command notification codes (OnCommand's code).
enum CommandCode : int {
  BN_CLICKED = 0,
  BN_DOUBLECLICKED = 5,
  BN_SETFOCUS = 6,
  BN_KILLFOCUS = 7,
  EN_SETFOCUS = 0x0100,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,
  EN_MAXTEXT = 0x0501,
  // This layer's own: a single-line edit reports Enter and Esc to its parent.
  EN_RETURN = 0x0A00,
  EN_ESCAPE = 0x0A01,
};

// Header of every notification (OnNotify); a control's own notices extend it.
struct NotifyHeader {
  Window* from = nullptr;
  int id_from = 0;
  int code = 0;
};

// Common notification codes.
enum NotifyCode : int {
  NM_CLICK = -2,
  NM_DBLCLK = -3,
  NM_RETURN = -4,
  NM_RCLICK = -5,
  NM_RDBLCLK = -6,
  NM_SETFOCUS = -7,
  NM_KILLFOCUS = -8,
};

}  // namespace ui
