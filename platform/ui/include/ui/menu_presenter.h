// A menu being shown, as its tracker sees it: the items, their sizes and their pictures, and
// the owner's answer to a typed character. The tracker asks; the presenter talks to the owner
// window (WM_INITMENU, WM_INITMENUPOPUP, WM_MEASUREITEM, WM_DRAWITEM, WM_MENUCHAR). Every
// member is virtual: a control library and its host each carry their own copy of this layer,
// so the host's tracker reaches the control's menu only through this table.
#pragma once

#include <QImage>
#include <optional>
#include <vector>

#include "ui/geometry.h"
#include "ui/menu.h"

class QPainter;

namespace ui {

// Frame of a popup menu around its items, in pixels on each side.
inline constexpr int kPopupMenuFrame = 3;

class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;

  // Lets the owner prepare the menu (WM_INITMENU, then WM_INITMENUPOPUP); the tracker calls it
  // once, before it asks anything else.
  virtual void Open() = 0;
  // The items as they stand after Open.
  virtual std::vector<MenuItem> Items() const = 0;
  // The item's size: an owner-drawn item as its owner measured it, any other by the menu font.
  virtual Size ItemSize(int position) = 0;
  // Draws the item into the painter (device pixels) inside the rectangle: an owner-drawn item
  // through its owner, any other one plainly; selected draws it highlighted.
  virtual void DrawItem(int position, QPainter& painter, const Rect& rect, bool selected) = 0;
  // The whole menu as it shows: frame, then the items stacked in their measured heights and the
  // widest item's width; the item at hover (when any) highlighted.
  virtual QImage Render(std::optional<int> hover) = 0;
  // A typed character: the command it executes (an enabled item's "&" mnemonic, else the
  // owner's WM_MENUCHAR answer); MNC_CLOSE gives nullopt with closes true, MNC_IGNORE nullopt.
  struct KeyResult {
    std::optional<unsigned> command;
    bool closes = false;
  };
  virtual KeyResult TypeCharacter(char32_t character) = 0;
  // The presenter of the submenu that the entry at a position opens (nullptr for other items);
  // its Open sends the owner WM_INITMENUPOPUP with the submenu and the entry's position.
  virtual MenuPresenter* Submenu(int position) = 0;
};

}  // namespace ui
