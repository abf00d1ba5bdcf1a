/*
 * Translates between Qt key codes and the platform's virtual-key codes, and gives the character a
 * virtual key types. Both translations first check ranges: digits, letters, function keys and, in
 * reverse, keypad digits. Then they search kKeypad, whose keys change meaning with the keypad
 * modifier, and then the plain table kKeys. ToQtCursor maps the cursor enumeration onto Qt cursor
 * shapes.
 */
#include <array>

#include "ui/keys.h"
#include "ui/qt_bridge.h"

namespace ui {

namespace {

// One Qt key and the virtual key it produces. Several Qt keys may share a virtual key, such as ';'
// and ':'.
struct KeyPair {
  int qt;
  std::uint32_t vk;
};

// Keys whose code does not depend on the keypad modifier. The first entry for a code is the one
// QtKeyFromVirtualKey gives back.
constexpr std::array kKeys = {
    KeyPair{Qt::Key_Backspace, VK_BACK},     KeyPair{Qt::Key_Tab, VK_TAB},
    KeyPair{Qt::Key_Backtab, VK_TAB},        KeyPair{Qt::Key_Clear, VK_CLEAR},
    KeyPair{Qt::Key_Return, VK_RETURN},      KeyPair{Qt::Key_Enter, VK_RETURN},
    KeyPair{Qt::Key_Shift, VK_SHIFT},        KeyPair{Qt::Key_Control, VK_CONTROL},
    KeyPair{Qt::Key_Alt, VK_MENU},           KeyPair{Qt::Key_Pause, VK_PAUSE},
    KeyPair{Qt::Key_CapsLock, VK_CAPITAL},   KeyPair{Qt::Key_Escape, VK_ESCAPE},
    KeyPair{Qt::Key_Space, VK_SPACE},        KeyPair{Qt::Key_PageUp, VK_PRIOR},
    KeyPair{Qt::Key_PageDown, VK_NEXT},      KeyPair{Qt::Key_End, VK_END},
    KeyPair{Qt::Key_Home, VK_HOME},          KeyPair{Qt::Key_Left, VK_LEFT},
    KeyPair{Qt::Key_Up, VK_UP},              KeyPair{Qt::Key_Right, VK_RIGHT},
    KeyPair{Qt::Key_Down, VK_DOWN},          KeyPair{Qt::Key_Select, VK_SELECT},
    KeyPair{Qt::Key_Printer, VK_PRINT},      KeyPair{Qt::Key_Print, VK_SNAPSHOT},
    KeyPair{Qt::Key_Insert, VK_INSERT},      KeyPair{Qt::Key_Delete, VK_DELETE},
    KeyPair{Qt::Key_Help, VK_HELP},          KeyPair{Qt::Key_Meta, VK_LWIN},
    KeyPair{Qt::Key_Menu, VK_APPS},          KeyPair{Qt::Key_NumLock, VK_NUMLOCK},
    KeyPair{Qt::Key_ScrollLock, VK_SCROLL},  KeyPair{Qt::Key_Semicolon, VK_OEM_1},
    KeyPair{Qt::Key_Colon, VK_OEM_1},        KeyPair{Qt::Key_Equal, VK_OEM_PLUS},
    KeyPair{Qt::Key_Comma, VK_OEM_COMMA},    KeyPair{Qt::Key_Less, VK_OEM_COMMA},
    KeyPair{Qt::Key_Underscore, VK_OEM_MINUS}, KeyPair{Qt::Key_Greater, VK_OEM_PERIOD},
    KeyPair{Qt::Key_Question, VK_OEM_2},     KeyPair{Qt::Key_QuoteLeft, VK_OEM_3},
    KeyPair{Qt::Key_AsciiTilde, VK_OEM_3},   KeyPair{Qt::Key_BracketLeft, VK_OEM_4},
    KeyPair{Qt::Key_BraceLeft, VK_OEM_4},    KeyPair{Qt::Key_Backslash, VK_OEM_5},
    KeyPair{Qt::Key_Bar, VK_OEM_5},          KeyPair{Qt::Key_BracketRight, VK_OEM_6},
    KeyPair{Qt::Key_BraceRight, VK_OEM_6},   KeyPair{Qt::Key_Apostrophe, VK_OEM_7},
    KeyPair{Qt::Key_QuoteDbl, VK_OEM_7},     KeyPair{Qt::Key_Exclam, '1'},
    KeyPair{Qt::Key_At, '2'},                KeyPair{Qt::Key_NumberSign, '3'},
    KeyPair{Qt::Key_Dollar, '4'},            KeyPair{Qt::Key_Percent, '5'},
    KeyPair{Qt::Key_AsciiCircum, '6'},       KeyPair{Qt::Key_Ampersand, '7'},
    KeyPair{Qt::Key_ParenLeft, '9'},         KeyPair{Qt::Key_ParenRight, '0'},
};

// Keys that are keypad keys when they come with the keypad modifier.
struct KeypadPair {
  int qt;
  // Virtual key produced when the keypad modifier is present.
  std::uint32_t keypad_vk;
  // Virtual key produced without the keypad modifier.
  std::uint32_t main_vk;
};
// Without the keypad modifier, '*' gives the virtual key '8' and '+' gives VK_OEM_PLUS.
constexpr std::array kKeypad = {
    KeypadPair{Qt::Key_Asterisk, VK_MULTIPLY, '8'},
    KeypadPair{Qt::Key_Plus, VK_ADD, VK_OEM_PLUS},
    KeypadPair{Qt::Key_Minus, VK_SUBTRACT, VK_OEM_MINUS},
    KeypadPair{Qt::Key_Period, VK_DECIMAL, VK_OEM_PERIOD},
    KeypadPair{Qt::Key_Slash, VK_DIVIDE, VK_OEM_2},
};

}  // namespace

std::uint32_t CharacterOfKey(std::uint32_t vk) {
  // Digits and letters are their own character codes, and letters come back upper case.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  // Keypad digits type the same characters as the main digits: VK_NUMPAD0 + 7 gives '7'.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return ' ';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    // Keys that type no character give 0.
    default: return 0;
  }
}

std::uint32_t VirtualKeyFromQt(int qt_key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  // Digits split on the keypad modifier: Key_5 with it gives VK_NUMPAD5, and without it '5'.
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
    return keypad ? VK_NUMPAD0 + std::uint32_t(qt_key - Qt::Key_0) : std::uint32_t('0' + (qt_key - Qt::Key_0));
  }
  // Letters ignore modifiers and map to the upper-case code.
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return std::uint32_t('A' + (qt_key - Qt::Key_A));
  // Function keys keep their offset: Key_F3 gives VK_F1 + 2.
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return VK_F1 + std::uint32_t(qt_key - Qt::Key_F1);
  // The keypad table is searched before kKeys, so its symbols get the keypad or main code
  // according to the modifier.
  for (const KeypadPair& k : kKeypad) {
    if (k.qt == qt_key) return keypad ? k.keypad_vk : k.main_vk;
  }
  for (const KeyPair& k : kKeys) {
    if (k.qt == qt_key) return k.vk;
  }
  // Unknown Qt keys give 0, which the input tracker treats as no key.
  return 0;
}

// Gives a Qt key and the modifiers that produce the virtual key again. Where several Qt keys share
// a code, the first entry found wins, such as Key_Tab for VK_TAB.
std::pair<int, Qt::KeyboardModifiers> QtKeyFromVirtualKey(std::uint32_t vk) {
  if (vk >= '0' && vk <= '9') return {Qt::Key_0 + int(vk - '0'), Qt::NoModifier};
  if (vk >= 'A' && vk <= 'Z') return {Qt::Key_A + int(vk - 'A'), Qt::NoModifier};
  // Keypad digits come back as main digit keys with the keypad modifier.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return {Qt::Key_0 + int(vk - VK_NUMPAD0), Qt::KeypadModifier};
  if (vk >= VK_F1 && vk <= VK_F24) return {Qt::Key_F1 + int(vk - VK_F1), Qt::NoModifier};
  for (const KeypadPair& k : kKeypad) {
    if (k.keypad_vk == vk) return {k.qt, Qt::KeypadModifier};
  }
  // '-', '.' and '/' of the main keyboard ('=' is the unshifted key of VK_OEM_PLUS).
  for (const KeypadPair& k : kKeypad) {
    // Skipping VK_OEM_PLUS leaves it to kKeys, whose entry gives Key_Equal. The '8' of the
    // asterisk entry never reaches this loop, because digits return above.
    if (k.main_vk == vk && vk != VK_OEM_PLUS) return {k.qt, Qt::NoModifier};
  }
  for (const KeyPair& k : kKeys) {
    if (k.vk == vk) return {k.qt, Qt::NoModifier};
  }
  // A code with no Qt key gives Key_unknown.
  return {Qt::Key_unknown, Qt::NoModifier};
}

Qt::CursorShape ToQtCursor(Cursor c) {
  switch (c) {
    case Cursor::Arrow: return Qt::ArrowCursor;
    case Cursor::Wait: return Qt::WaitCursor;
    case Cursor::AppStarting: return Qt::BusyCursor;
    case Cursor::Cross: return Qt::CrossCursor;
    case Cursor::IBeam: return Qt::IBeamCursor;
    case Cursor::SizeWE: return Qt::SizeHorCursor;
    case Cursor::SizeNS: return Qt::SizeVerCursor;
    case Cursor::SizeAll: return Qt::SizeAllCursor;
    case Cursor::Hand: return Qt::PointingHandCursor;
    case Cursor::No: return Qt::ForbiddenCursor;
    case Cursor::SizeNWSE: return Qt::SizeFDiagCursor;
  }
  // Reached only for a value outside the listed enumerators, which falls back to the arrow.
  return Qt::ArrowCursor;
}

}  // namespace ui
