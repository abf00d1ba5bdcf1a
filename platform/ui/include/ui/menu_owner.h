// What a menu's owner window gets while one of its menus shows: the records of WM_MEASUREITEM
// and WM_DRAWITEM for an owner-drawn item, the item states, and the answers of WM_MENUCHAR.
#pragma once

#include <cstdint>

#include "ui/geometry.h"

namespace ui {

class DC;

enum OwnerDrawType : unsigned { ODT_MENU = 1 };

enum OwnerDrawAction : unsigned { ODA_DRAWENTIRE = 0x0001, ODA_SELECT = 0x0002, ODA_FOCUS = 0x0004 };

enum OwnerDrawState : unsigned {
  ODS_SELECTED = 0x0001,  // the item is highlighted (under the pointer or the keyboard)
  ODS_GRAYED = 0x0002,
  ODS_DISABLED = 0x0004,
  ODS_CHECKED = 0x0008,
};

// The owner fills in the item's size.
struct MeasureItemStruct {
  unsigned ctl_type = ODT_MENU;
  unsigned ctl_id = 0;
  unsigned item_id = 0;  // the command id (0 for separators and submenu entries)
  unsigned item_width = 0;
  unsigned item_height = 0;
  std::uintptr_t item_data = 0;
};

// The owner draws the item into the DC inside rc_item.
struct DrawItemStruct {
  unsigned ctl_type = ODT_MENU;
  unsigned ctl_id = 0;
  unsigned item_id = 0;
  unsigned item_action = ODA_DRAWENTIRE;
  unsigned item_state = 0;  // OwnerDrawState bits
  DC* dc = nullptr;
  Rect rc_item;
  std::uintptr_t item_data = 0;
};

// WM_MENUCHAR answers: the action in the high word, an item position in the low word.
enum MenuCharAction : unsigned { MNC_IGNORE = 0, MNC_CLOSE = 1, MNC_EXECUTE = 2, MNC_SELECT = 3 };

constexpr std::uint32_t MakeMenuCharAnswer(unsigned action, unsigned position) {
  return (std::uint32_t(action) << 16) | (position & 0xFFFFu);
}
constexpr unsigned MenuCharActionOf(std::uint32_t answer) { return answer >> 16; }
constexpr unsigned MenuCharPositionOf(std::uint32_t answer) { return answer & 0xFFFFu; }

}  // namespace ui
