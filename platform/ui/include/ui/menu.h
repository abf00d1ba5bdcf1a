// A popup menu: text items with command ids, separators, enabled or disabled items, submenus,
// bitmap items and items drawn by the owner window (with a value of the owner's own, the item
// data). Items are changed by position or by command id; TrackPopupMenu shows the menu at a
// screen point through the current menu tracker (a real menu on a desktop, a script's answer in
// tests and hosts), lets the owner window prepare, measure and draw its items while it shows,
// and hands the chosen command to the owner's OnCommand, after the call has returned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/geometry.h"

namespace ui {

class Window;
class MenuTracker;

enum MenuFlag : unsigned {
  MF_STRING = 0x0000,
  MF_ENABLED = 0x0000,
  MF_BYCOMMAND = 0x0000,
  MF_GRAYED = 0x0001,    // disabled and drawn grey
  MF_DISABLED = 0x0002,  // disabled, drawn as usual
  MF_BITMAP = 0x0004,     // a picture item (not drawn by the owner)
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,      // an entry that opens a submenu
  MF_OWNERDRAW = 0x0100,  // the owner measures and draws the item
  MF_BYPOSITION = 0x0400,
  MF_SEPARATOR = 0x0800,
  MF_SYSMENU = 0x2000,    // WM_MENUCHAR flags: the window's system menu
};

enum TrackPopupFlag : unsigned {
  TPM_LEFTALIGN = 0x0000,
  TPM_RIGHTBUTTON = 0x0002,  // the right button chooses items too
  TPM_NONOTIFY = 0x0080,     // no command goes to the owner
  TPM_RETURNCMD = 0x0100,    // the chosen command is returned instead of sent
};

class Menu;

struct MenuItem {
  unsigned id = 0;  // 0 for a separator and a submenu entry
  std::string text;  // an owner-drawn item keeps the text it had, for readers such as a script
  bool separator = false;
  bool grayed = false;
  bool disabled = false;
  bool checked = false;
  bool owner_draw = false;
  bool bitmap = false;
  std::uintptr_t data = 0;  // the owner's value of an owner-drawn item
  std::shared_ptr<Menu> submenu;  // set for a submenu entry

  bool Enabled() const { return !grayed && !disabled; }
  bool IsPopup() const { return submenu != nullptr; }
};

class Menu {
 public:
  // Every call that names an item takes MF_BYPOSITION (a position from 0) or MF_BYCOMMAND (the
  // first item with the command id) in its flags.
  bool AppendMenu(unsigned flags, unsigned id = 0, const std::string& text = {});
  // A submenu entry (MF_POPUP is implied) opening a copy of the submenu.
  bool AppendMenu(unsigned flags, const Menu& submenu, const std::string& text);
  // Replaces the item in place with a new one made from flags, id and text (a submenu entry
  // keeps its submenu while MF_POPUP stays in the flags).
  bool ModifyMenu(unsigned position, unsigned flags, unsigned id, const std::string& text);
  // Makes the item owner-drawn (MF_OWNERDRAW in flags) with the id, the state bits of flags and
  // the data; it keeps its text and its submenu.
  bool ModifyMenu(unsigned position, unsigned flags, unsigned id, std::uintptr_t data);
  bool RemoveMenu(unsigned position, unsigned flags);
  void RemoveAll() { items_.clear(); }
  // The item's previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED bits), -1 when there is none.
  int EnableMenuItem(unsigned position, unsigned flags);
  int CheckMenuItem(unsigned position, unsigned flags);

  int GetMenuItemCount() const { return int(items_.size()); }
  // The command id at a position (0 for a separator), 0xFFFFFFFF when there is none.
  unsigned GetMenuItemID(int position) const;
  // MF_* bits of the item (MF_POPUP, MF_OWNERDRAW, MF_BITMAP too), 0xFFFFFFFF when there is none.
  unsigned GetMenuState(unsigned position, unsigned flags) const;
  std::string GetMenuString(unsigned position, unsigned flags) const;
  // The submenu of the entry at a position, nullptr when it opens none.
  Menu* GetSubMenu(int position) const;
  // The data of an owner-drawn item, 0 when there is none.
  std::uintptr_t GetItemData(int position) const;
  const std::vector<MenuItem>& Items() const { return items_; }

  // Shows the menu with its top-left at the screen point. The chosen command (0 when none) is
  // returned with TPM_RETURNCMD; otherwise it is posted to the owner's OnCommand (id, code 0,
  // no sender) and the result says whether a command was chosen. The tracker answers; without
  // one the process's current tracker does. An empty menu or no owner shows nothing. Before the
  // menu shows, the owner gets OnInitMenu and OnInitMenuPopup with this menu (it may change the
  // items, e.g. make them owner-drawn); while it shows, OnMeasureItem and OnDrawItem for its
  // owner-drawn items and OnMenuChar for a typed character that no item's "&" mnemonic takes.
  int TrackPopupMenu(unsigned flags, int x, int y, Window* owner, MenuTracker* tracker = nullptr);

 private:
  static std::shared_ptr<Menu> DeepCopy(const Menu& menu);
  int Find(unsigned position, unsigned flags) const;  // index or -1
  static MenuItem MakeItem(unsigned flags, unsigned id, const std::string& text);

  std::vector<MenuItem> items_;
};

}  // namespace ui
