// A popup menu: text items with command ids, separators, enabled or disabled items. Items are
// changed by position or by command id; TrackPopupMenu shows the menu at a screen point through
// the current menu tracker (a real menu on a desktop, a script's answer in tests and hosts) and
// hands the chosen command to the owner window's OnCommand, after the call has returned.
#pragma once

#include <cstdint>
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
  MF_CHECKED = 0x0008,
  MF_BYPOSITION = 0x0400,
  MF_SEPARATOR = 0x0800,
};

enum TrackPopupFlag : unsigned {
  TPM_LEFTALIGN = 0x0000,
  TPM_RIGHTBUTTON = 0x0002,  // the right button chooses items too
  TPM_NONOTIFY = 0x0080,     // no command goes to the owner
  TPM_RETURNCMD = 0x0100,    // the chosen command is returned instead of sent
};

struct MenuItem {
  unsigned id = 0;  // 0 for a separator
  std::string text;
  bool separator = false;
  bool grayed = false;
  bool disabled = false;
  bool checked = false;

  bool Enabled() const { return !grayed && !disabled; }
};

class Menu {
 public:
  // Every call that names an item takes MF_BYPOSITION (a position from 0) or MF_BYCOMMAND (the
  // first item with the command id) in its flags.
  bool AppendMenu(unsigned flags, unsigned id = 0, const std::string& text = {});
  // Replaces the item in place with a new one made from flags, id and text.
  bool ModifyMenu(unsigned position, unsigned flags, unsigned id, const std::string& text);
  bool RemoveMenu(unsigned position, unsigned flags);
  void RemoveAll() { items_.clear(); }
  // The item's previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED bits), -1 when there is none.
  int EnableMenuItem(unsigned position, unsigned flags);
  int CheckMenuItem(unsigned position, unsigned flags);

  int GetMenuItemCount() const { return int(items_.size()); }
  // The command id at a position (0 for a separator), 0xFFFFFFFF when there is none.
  unsigned GetMenuItemID(int position) const;
  // MF_* bits of the item, 0xFFFFFFFF when there is none.
  unsigned GetMenuState(unsigned position, unsigned flags) const;
  std::string GetMenuString(unsigned position, unsigned flags) const;
  const std::vector<MenuItem>& Items() const { return items_; }

  // Shows the menu with its top-left at the screen point. The chosen command (0 when none) is
  // returned with TPM_RETURNCMD; otherwise it is posted to the owner's OnCommand (id, code 0,
  // no sender) and the result says whether a command was chosen. The tracker answers; without
  // one the process's current tracker does. An empty menu or no owner shows nothing.
  int TrackPopupMenu(unsigned flags, int x, int y, Window* owner, MenuTracker* tracker = nullptr) const;

 private:
  int Find(unsigned position, unsigned flags) const;  // index or -1
  static MenuItem MakeItem(unsigned flags, unsigned id, const std::string& text);

  std::vector<MenuItem> items_;
};

}  // namespace ui
