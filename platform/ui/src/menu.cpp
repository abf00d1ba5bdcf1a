/*
 * Keeps a menu as a flat vector of items, each addressed either by position or by command id
 * through Find, which every lookup and edit shares. A submenu is held by shared pointer and
 * deep-copied when appended, so changes to the caller's menu never reach this one. State calls
 * return the previous flags, and lookups that miss return -1, zero or an all-ones value.
 * TrackPopupMenu hands the items to a tracker through a presenter, checks the answer against the
 * items as shown, and either returns the command or posts it to the owner.
 */
#include "ui/menu.h"

#include "owner_menu_presenter.h"
#include "ui/menu_tracker.h"
#include "ui/window.h"

namespace ui {

namespace {
// Only these bits of the flags set the grayed and disabled state in EnableMenuItem.
constexpr unsigned kStateBits = MF_GRAYED | MF_DISABLED;
// Returned by GetMenuItemID and GetMenuState when the item does not exist.
constexpr unsigned kNoItem = 0xFFFFFFFFu;
}  // namespace

MenuItem Menu::MakeItem(unsigned flags, unsigned id, const std::string& text) {
  MenuItem item;
  item.separator = (flags & MF_SEPARATOR) != 0;
  // A separator keeps no id or text, and the bitmap flag is dropped for it.
  item.id = item.separator ? 0 : id;
  item.text = item.separator ? std::string() : text;
  item.grayed = (flags & MF_GRAYED) != 0;
  item.disabled = (flags & MF_DISABLED) != 0;
  item.checked = (flags & MF_CHECKED) != 0;
  item.owner_draw = (flags & MF_OWNERDRAW) != 0;
  item.bitmap = !item.separator && (flags & MF_BITMAP) != 0;
  return item;
}

int Menu::Find(unsigned position, unsigned flags) const {
  // By position the item is the index itself; otherwise the first non-separator item with that id.
  // Submenus are not searched.
  if (flags & MF_BYPOSITION) return position < items_.size() ? int(position) : -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].separator && items_[i].id == position) return int(i);
  }
  return -1;
}

bool Menu::AppendMenu(unsigned flags, unsigned id, const std::string& text) {
  items_.push_back(MakeItem(flags, id, text));
  return true;
}

// A copy that shares no submenu with the original, at any depth.
std::shared_ptr<Menu> Menu::DeepCopy(const Menu& menu) {
  // The plain copy still shares each submenu; the loop replaces every one with its own copy,
  // recursively.
  auto copy = std::make_shared<Menu>(menu);
  for (MenuItem& item : copy->items_) {
    if (item.submenu) item.submenu = DeepCopy(*item.submenu);
  }
  return copy;
}

bool Menu::AppendMenu(unsigned flags, const Menu& submenu, const std::string& text) {
  // The separator bit is cleared because a separator would drop the entry's text.
  MenuItem item = MakeItem(flags & ~MF_SEPARATOR, 0, text);
  item.submenu = DeepCopy(submenu);
  items_.push_back(std::move(item));
  return true;
}

bool Menu::ModifyMenu(unsigned position, unsigned flags, unsigned id, const std::string& text) {
  const int at = Find(position, flags);
  if (at < 0) return false;
  MenuItem& old = items_[std::size_t(at)];
  MenuItem item = MakeItem(flags & ~MF_BYPOSITION, id, text);
  // The submenu survives only when MF_POPUP is given and the item already had one; its id is then
  // 0. Without MF_POPUP the submenu is dropped.
  if ((flags & MF_POPUP) && old.submenu) {
    item.submenu = old.submenu;
    item.id = 0;
  }
  old = std::move(item);
  return true;
}

bool Menu::ModifyMenu(unsigned position, unsigned flags, unsigned id, std::uintptr_t data) {
  const int at = Find(position, flags);
  // Only an owner-drawn change is accepted; otherwise nothing changes and false is returned.
  if (at < 0 || !(flags & MF_OWNERDRAW)) return false;
  MenuItem& old = items_[std::size_t(at)];
  MenuItem item = MakeItem(flags & ~MF_BYPOSITION, id, old.text);
  item.text = old.text;  // a separator keeps none
  item.data = data;
  // Unlike the text overload, the submenu is kept whatever the flags.
  item.submenu = old.submenu;
  if (item.submenu) item.id = 0;
  old = std::move(item);
  return true;
}

bool Menu::RemoveMenu(unsigned position, unsigned flags) {
  const int at = Find(position, flags);
  if (at < 0) return false;
  items_.erase(items_.begin() + at);
  return true;
}

int Menu::EnableMenuItem(unsigned position, unsigned flags) {
  const int at = Find(position, flags);
  if (at < 0) return -1;
  MenuItem& item = items_[std::size_t(at)];
  const int before = int((item.grayed ? unsigned(MF_GRAYED) : 0u) | (item.disabled ? unsigned(MF_DISABLED) : 0u));
  // Both bits are set from the flags, so flags with neither bit enable the item. Example: a grayed
  // item given only MF_DISABLED returns MF_GRAYED and becomes disabled but not grayed.
  item.grayed = (flags & kStateBits & MF_GRAYED) != 0;
  item.disabled = (flags & kStateBits & MF_DISABLED) != 0;
  return before;
}

int Menu::CheckMenuItem(unsigned position, unsigned flags) {
  const int at = Find(position, flags);
  if (at < 0) return -1;
  MenuItem& item = items_[std::size_t(at)];
  // Returns MF_CHECKED or 0 for the old state, and -1 when the item is missing.
  const int before = item.checked ? int(MF_CHECKED) : 0;
  item.checked = (flags & MF_CHECKED) != 0;
  return before;
}

unsigned Menu::GetMenuItemID(int position) const {
  // Always by position; a separator or submenu entry gives 0.
  if (position < 0 || position >= GetMenuItemCount()) return kNoItem;
  return items_[std::size_t(position)].id;
}

unsigned Menu::GetMenuState(unsigned position, unsigned flags) const {
  const int at = Find(position, flags);
  if (at < 0) return kNoItem;
  const MenuItem& item = items_[std::size_t(at)];
  return (item.separator ? MF_SEPARATOR : 0u) | (item.grayed ? MF_GRAYED : 0u) |
         (item.disabled ? MF_DISABLED : 0u) | (item.checked ? MF_CHECKED : 0u) |
         (item.owner_draw ? MF_OWNERDRAW : 0u) | (item.bitmap ? MF_BITMAP : 0u) |
         (item.submenu ? MF_POPUP : 0u);
}

Menu* Menu::GetSubMenu(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return nullptr;
  return items_[std::size_t(position)].submenu.get();
}

std::uintptr_t Menu::GetItemData(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return 0;
  const MenuItem& item = items_[std::size_t(position)];
  // Data set on an item that is no longer owner-drawn reads as 0.
  return item.owner_draw ? item.data : 0;
}

std::string Menu::GetMenuString(unsigned position, unsigned flags) const {
  const int at = Find(position, flags);
  return at < 0 ? std::string() : items_[std::size_t(at)].text;
}

int Menu::TrackPopupMenu(unsigned flags, int x, int y, Window* owner, MenuTracker* tracker) {
  // An empty menu or a missing owner shows nothing and returns 0.
  if (items_.empty() || !owner) return 0;
  MenuTracker& answerer = tracker ? *tracker : MenuTrackers();
  OwnerMenuPresenter presenter(*this, *owner);
  unsigned chosen = answerer.Track(presenter, {x, y}, flags, owner);
  // The items as they were shown, after the owner prepared them.
  if (chosen != 0 && !CanChoose(presenter.Items(), chosen)) chosen = 0;
  // With TPM_RETURNCMD the command is returned and never sent.
  if (flags & TPM_RETURNCMD) return int(chosen);
  if (chosen == 0) return 0;
  if (!(flags & TPM_NONOTIFY)) {
    // The command arrives the way a menu's command does: after the tracking call has returned.
    owner->PostToWindow([owner, chosen] { owner->SendCommand(int(chosen), 0, nullptr); });
  }
  return 1;
}

}  // namespace ui
