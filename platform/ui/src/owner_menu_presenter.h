// The presenter of a menu tracked for an owner window: it sends the owner the menu messages
// and draws the items that the owner does not draw.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ui/menu_presenter.h"

namespace ui {

class Window;

class OwnerMenuPresenter : public MenuPresenter {
 public:
  OwnerMenuPresenter(Menu& menu, Window& owner) : menu_(menu), owner_(owner) {}
  // A submenu, opened from the entry at index of its parent.
  OwnerMenuPresenter(Menu& menu, Window& owner, unsigned index) : menu_(menu), owner_(owner), index_(index), sub_(true) {}

  void Open() override;
  std::vector<MenuItem> Items() const override { return menu_.Items(); }
  Size ItemSize(int position) override;
  void DrawItem(int position, QPainter& painter, const Rect& rect, bool selected) override;
  QImage Render(std::optional<int> hover) override;
  KeyResult TypeCharacter(char32_t character) override;
  MenuPresenter* Submenu(int position) override;

 private:
  Menu& menu_;
  Window& owner_;
  unsigned index_ = 0;
  bool sub_ = false;
  bool opened_ = false;
  std::map<int, std::unique_ptr<OwnerMenuPresenter>> submenus_;
  std::vector<Size> sizes_;  // measured once per showing, as a menu is
};

// The plain drawing of an item that is not owner-drawn, and its size.
Size PlainMenuItemSize(const MenuItem& item);
void DrawPlainMenuItem(QPainter& painter, const MenuItem& item, const Rect& rect, bool selected);

}  // namespace ui
