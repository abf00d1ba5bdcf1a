#include "ui/menu.h"

#include "ui/menu_tracker.h"
#include "ui/window.h"

namespace ui {

namespace {
constexpr unsigned kStateBits = MF_GRAYED | MF_DISABLED;
constexpr unsigned kNoItem = 0xFFFFFFFFu;
}  // namespace

MenuItem Menu::MakeItem(unsigned flags, unsigned id, const std::string& text) {
  MenuItem item;
  item.separator = (flags & MF_SEPARATOR) != 0;
  item.id = item.separator ? 0 : id;
  item.text = item.separator ? std::string() : text;
  item.grayed = (flags & MF_GRAYED) != 0;
  item.disabled = (flags & MF_DISABLED) != 0;
  item.checked = (flags & MF_CHECKED) != 0;
  return item;
}

int Menu::Find(unsigned position, unsigned flags) const {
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

bool Menu::ModifyMenu(unsigned position, unsigned flags, unsigned id, const std::string& text) {
  const int at = Find(position, flags);
  if (at < 0) return false;
  items_[std::size_t(at)] = MakeItem(flags & ~MF_BYPOSITION, id, text);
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
  item.grayed = (flags & kStateBits & MF_GRAYED) != 0;
  item.disabled = (flags & kStateBits & MF_DISABLED) != 0;
  return before;
}

int Menu::CheckMenuItem(unsigned position, unsigned flags) {
  const int at = Find(position, flags);
  if (at < 0) return -1;
  MenuItem& item = items_[std::size_t(at)];
  const int before = item.checked ? int(MF_CHECKED) : 0;
  item.checked = (flags & MF_CHECKED) != 0;
  return before;
}

unsigned Menu::GetMenuItemID(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return kNoItem;
  return items_[std::size_t(position)].id;
}

unsigned Menu::GetMenuState(unsigned position, unsigned flags) const {
  const int at = Find(position, flags);
  if (at < 0) return kNoItem;
  const MenuItem& item = items_[std::size_t(at)];
  return (item.separator ? MF_SEPARATOR : 0u) | (item.grayed ? MF_GRAYED : 0u) |
         (item.disabled ? MF_DISABLED : 0u) | (item.checked ? MF_CHECKED : 0u);
}

std::string Menu::GetMenuString(unsigned position, unsigned flags) const {
  const int at = Find(position, flags);
  return at < 0 ? std::string() : items_[std::size_t(at)].text;
}

int Menu::TrackPopupMenu(unsigned flags, int x, int y, Window* owner, MenuTracker* tracker) const {
  if (items_.empty() || !owner) return 0;
  MenuTracker& answerer = tracker ? *tracker : MenuTrackers();
  // A copy: the owner may change the menu while the command is on its way.
  const std::vector<MenuItem> shown = items_;
  unsigned chosen = answerer.Track(shown, {x, y}, flags, owner);
  if (chosen != 0 && !CanChoose(shown, chosen)) chosen = 0;
  if (flags & TPM_RETURNCMD) return int(chosen);
  if (chosen == 0) return 0;
  if (!(flags & TPM_NONOTIFY)) {
    // The command arrives the way a menu's command does: after the tracking call has returned.
    owner->PostToWindow([owner, chosen] { owner->SendCommand(int(chosen), 0, nullptr); });
  }
  return 1;
}

}  // namespace ui
