/*
 * Presents a menu on behalf of an owner window. Open runs once per presenter: it sends the owner
 * its init messages and caches one size per item in sizes_, measuring plain items by their text
 * and asking the owner for owner-drawn ones. ItemSize, DrawItem, Render, Submenu and TypeCharacter
 * each call Open first, so the sizes exist before they are used. DrawItem draws plain items itself
 * and passes owner-drawn ones to the owner's OnDrawItem, then adds the submenu arrow on top. Each
 * submenu gets its own presenter, built on first request and kept per position. TypeCharacter
 * matches the mnemonics of plain items first and asks the owner's OnMenuChar only when none match.
 */
#include "owner_menu_presenter.h"

#include <QPainter>
#include <QString>
#include <algorithm>

#include "ui/color.h"
#include "ui/dc.h"
#include "ui/menu_font.h"
#include "ui/menu_owner.h"
#include "ui/menu_tracker.h"
#include "ui/qt_bridge.h"
#include "ui/window.h"

namespace ui {

namespace {

// A plain item: the check column at the left, the arrow column of a submenu at the right.
constexpr int kCheckColumn = 17;
// Space between the text before a tab and the shortcut text after it.
constexpr int kTabGap = 16;
// Height of a separator row; DrawPlainMenuItem puts its two-pixel groove near the middle.
constexpr int kSeparatorHeight = 9;

// The character after the first single "&" of a text, lower-cased; nothing without one.
std::optional<char32_t> MnemonicOf(const std::string& text) {
  const QString s = ToQString(text);
  // The loop stops one character short of the end, because a trailing "&" has no character to
  // mark.
  for (qsizetype i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != u'&') continue;
    // "&&" is a literal ampersand: both are skipped so the second is not read as a marker.
    // Example: "Save && &Quit" yields 'q'.
    if (s[i + 1] == u'&') {
      ++i;
      continue;
    }
    // A character outside the basic plane is a surrogate pair; it is joined into one code point
    // only when the low half is present.
    const uint code = s.at(i + 1).isHighSurrogate() && i + 2 < s.size()
                          ? QChar::surrogateToUcs4(s.at(i + 1), s.at(i + 2))
                          : s.at(i + 1).unicode();
    // Lower-cased so that TypeCharacter can compare it with a lower-cased key.
    return char32_t(QChar::toLower(code));
  }
  return std::nullopt;
}

// The arrow of a submenu entry, in the column at the item's right edge.
void DrawSubmenuArrow(DC& dc, const Rect& rect, COLORREF colour) {
  // Four vertical strokes, each one pixel further right and one pixel shorter at both ends (7
  // pixels tall down to 1), form a right-pointing triangle whose tip is 7 pixels from the right
  // edge.
  dc.SelectObject(Pen{PS_SOLID, 1, colour});
  const int mid = rect.top + rect.Height() / 2;
  for (int i = 0; i < 4; ++i) {
    dc.MoveTo(rect.right - 10 + i, mid - 3 + i);
    dc.LineTo(rect.right - 10 + i, mid + 4 - i);
  }
}

// Disabled wins over selected: a highlighted disabled item is still drawn in grey text.
COLORREF TextColourOf(const MenuItem& item, bool selected) {
  return !item.Enabled() ? GetSysColor(COLOR_GRAYTEXT)
         : selected      ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                         : GetSysColor(COLOR_MENUTEXT);
}

// The state bits handed to the owner in DrawItemStruct, built from the item's flags plus the
// highlight.
unsigned StateOf(const MenuItem& item, bool selected) {
  return (selected ? ODS_SELECTED : 0u) | (item.grayed ? ODS_GRAYED : 0u) | (item.disabled ? ODS_DISABLED : 0u) |
         (item.checked ? ODS_CHECKED : 0u);
}

}  // namespace

Size PlainMenuItemSize(const MenuItem& item) {
  // A separator is only as wide as the two check columns and has a fixed height.
  if (item.separator) return {2 * kCheckColumn, kSeparatorHeight};
  // The one-pixel bitmap only gives a DC to measure text with; nothing is drawn on it.
  Bitmap scratch(1, 1);
  DC dc(scratch);
  const NonClientMetrics metrics = GetNonClientMetrics();
  dc.SelectObject(metrics.menu_font);
  // The text after the first tab is the shortcut; it is measured separately and placed after
  // kTabGap.
  const std::size_t tab = item.text.find('\t');
  Rect left(0, 0, 0, 0);
  // With no tab, substr(0, npos) measures the whole text.
  dc.DrawText(item.text.substr(0, tab), left, DT_CALCRECT | DT_SINGLELINE);
  int width = left.Width();
  if (tab != std::string::npos) {
    Rect right(0, 0, 0, 0);
    dc.DrawText(item.text.substr(tab + 1), right, DT_CALCRECT | DT_SINGLELINE);
    width += kTabGap + right.Width();
  }
  // Width is text, gap and shortcut, plus a check column on each side. Example: text 50 and
  // shortcut 30 give 50 + 16 + 30 + 34 = 130. Height is at least the system menu height.
  return {width + 2 * kCheckColumn, std::max(metrics.menu_height, left.Height() + 4)};
}

void DrawPlainMenuItem(QPainter& painter, const MenuItem& item, const Rect& rect, bool selected) {
  DC dc(painter, rect);
  if (item.separator) {
    // A shadow line over a highlight line, one pixel each, just above the middle and inset one
    // pixel at both ends.
    const int y = rect.top + rect.Height() / 2 - 1;
    dc.FillSolidRect(rect, GetSysColor(COLOR_MENU));
    dc.FillSolidRect(Rect(rect.left + 1, y, rect.right - 1, y + 1), GetSysColor(COLOR_BTNSHADOW));
    dc.FillSolidRect(Rect(rect.left + 1, y + 1, rect.right - 1, y + 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    return;
  }
  dc.FillSolidRect(rect, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  dc.SelectObject(GetNonClientMetrics().menu_font);
  dc.SetBkMode(TRANSPARENT);
  const COLORREF text = TextColourOf(item, selected);
  dc.SetTextColor(text);
  // The text runs between the check column and an equal strip kept clear on the right for the
  // arrow; the shortcut is right-aligned in the same area.
  Rect area(rect.left + kCheckColumn, rect.top, rect.right - kCheckColumn, rect.bottom);
  const std::size_t tab = item.text.find('\t');
  dc.DrawText(item.text.substr(0, tab), area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (tab != std::string::npos) dc.DrawText(item.text.substr(tab + 1), area, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  // The tick and the submenu arrow are drawn in the text colour, so they grey out and highlight
  // with the text.
  dc.SelectObject(Pen{PS_SOLID, 1, text});
  const int mid = rect.top + rect.Height() / 2;
  if (item.checked) {
    // A tick in the check column.
    dc.MoveTo(rect.left + 5, mid);
    dc.LineTo(rect.left + 7, mid + 2);
    dc.LineTo(rect.left + 12, mid - 3);
  }
  if (item.IsPopup()) DrawSubmenuArrow(dc, rect, text);
}

void OwnerMenuPresenter::Open() {
  // Later calls return at once, so the owner gets its init messages and the items are measured
  // only once per presenter.
  if (opened_) return;
  opened_ = true;
  // A popup tracked on its own gets both messages, in this order; a submenu only the second.
  if (!sub_) owner_.OnInitMenu(menu_);
  owner_.OnInitMenuPopup(menu_, index_, false);
  sizes_.clear();
  for (int i = 0; i < menu_.GetMenuItemCount(); ++i) {
    const MenuItem& item = menu_.Items()[std::size_t(i)];
    if (!item.owner_draw) {
      sizes_.push_back(PlainMenuItemSize(item));
      continue;
    }
    MeasureItemStruct measure;
    measure.item_id = item.id;
    measure.item_data = item.data;
    owner_.OnMeasureItem(0, measure);
    // Room for a check mark comes on top of what the owner asked for (owners count on it).
    const int extra = measure.item_width > 0 ? GetNonClientMetrics().menu_check_width - 1 : 0;
    // Example: the owner asks for 100 pixels with a check width of 13, giving 112; an owner that
    // leaves the width at 0 gets no extra room.
    sizes_.push_back({int(measure.item_width) + extra, int(measure.item_height)});
  }
}

Size OwnerMenuPresenter::ItemSize(int position) {
  Open();
  // A position outside the cached sizes gives a zero size.
  if (position < 0 || position >= int(sizes_.size())) return {0, 0};
  return sizes_[std::size_t(position)];
}

void OwnerMenuPresenter::DrawItem(int position, QPainter& painter, const Rect& rect, bool selected) {
  Open();
  // Positions outside the menu draw nothing.
  if (position < 0 || position >= menu_.GetMenuItemCount()) return;
  // Copied, so the item read here stays the same while the owner draws.
  const MenuItem item = menu_.Items()[std::size_t(position)];
  if (!item.owner_draw) {
    DrawPlainMenuItem(painter, item, rect, selected);
    return;
  }
  // The painter state is saved around the owner's drawing, so any pen, brush or clip the owner
  // sets does not reach the arrow or the later items.
  painter.save();
  {
    // The DC is scoped to go before restore is called.
    DC dc(painter, rect);
    DrawItemStruct draw;
    draw.item_id = item.id;
    draw.item_action = ODA_DRAWENTIRE;
    draw.item_state = StateOf(item, selected);
    draw.dc = &dc;
    draw.rc_item = rect;
    draw.item_data = item.data;
    owner_.OnDrawItem(0, draw);
  }
  painter.restore();
  // The menu draws the arrow of a submenu entry itself, over what the owner drew.
  if (item.IsPopup()) {
    DC dc(painter, rect);
    DrawSubmenuArrow(dc, rect, TextColourOf(item, selected));
  }
}

QImage OwnerMenuPresenter::Render(std::optional<int> hover) {
  Open();
  int width = 0;
  int height = 0;
  // The image is as wide as the widest item and as tall as all items stacked, plus the popup frame
  // on every side.
  for (const Size& s : sizes_) {
    width = std::max(width, s.cx);
    height += s.cy;
  }
  const int f = kPopupMenuFrame;
  QImage image(width + 2 * f, height + 2 * f, QImage::Format_RGB32);
  QPainter painter(&image);
  {
    DC dc(painter, Rect(0, 0, image.width(), image.height()));
    const Rect outer(0, 0, image.width(), image.height());
    dc.FillSolidRect(outer, GetSysColor(COLOR_MENU));
    // Two nested 3D borders: light and dark shadow outside, highlight and shadow one pixel in.
    dc.Draw3dRect(outer, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    dc.Draw3dRect(Rect(1, 1, outer.right - 1, outer.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT),
                  GetSysColor(COLOR_BTNSHADOW));
  }
  int top = f;
  for (int i = 0; i < int(sizes_.size()); ++i) {
    // Every item spans the full width, stacked from the top inside the frame.
    const Rect rect(f, top, f + width, top + sizes_[std::size_t(i)].cy);
    // Only the hovered position, if any, is drawn selected.
    DrawItem(i, painter, rect, hover && *hover == i);
    top = rect.bottom;
  }
  painter.end();
  return image;
}

MenuPresenter* OwnerMenuPresenter::Submenu(int position) {
  Open();
  Menu* submenu = menu_.GetSubMenu(position);
  if (!submenu) return nullptr;
  // operator[] makes an empty slot on first use; the presenter is built then and reused later, so
  // that submenu's Open runs only once.
  std::unique_ptr<OwnerMenuPresenter>& presenter = submenus_[position];
  // The position becomes the submenu's index, which its Open passes to OnInitMenuPopup.
  if (!presenter) presenter = std::make_unique<OwnerMenuPresenter>(*submenu, owner_, unsigned(position));
  return presenter.get();
}

MenuPresenter::KeyResult OwnerMenuPresenter::TypeCharacter(char32_t character) {
  Open();
  // Lower-cased to compare with the lower-cased mnemonics from MnemonicOf.
  const char32_t typed = char32_t(QChar::toLower(uint(character)));
  // Items the menu draws itself take their own mnemonics: one match executes, several only
  // move the highlight.
  int matches = 0;
  unsigned command = 0;
  for (const MenuItem& item : menu_.Items()) {
    // Owner-drawn, separator and disabled items take no part in mnemonic matching.
    if (item.owner_draw || item.separator || !item.Enabled()) continue;
    if (MnemonicOf(item.text) == typed) {
      ++matches;
      // The id of the last match is kept, but it is used only when there is exactly one match.
      command = item.id;
    }
  }
  // A single match whose id is 0 yields no command and does not close.
  if (matches == 1) return {command != 0 ? std::optional<unsigned>(command) : std::nullopt, command != 0};
  if (matches > 1) return {};
  // The owner is asked only when no plain item matched, and it gets the raw character, not the
  // lower-cased one.
  const std::uint32_t answer = owner_.OnMenuChar(std::uint32_t(character), MF_POPUP, menu_);
  switch (MenuCharActionOf(answer)) {
    case MNC_EXECUTE: {
      // The answer's position must name an existing item that is a plain, enabled command;
      // anything else yields the default result.
      const int position = int(MenuCharPositionOf(answer));
      if (position >= menu_.GetMenuItemCount()) return {};
      const MenuItem& item = menu_.Items()[std::size_t(position)];
      if (item.separator || item.IsPopup() || !item.Enabled()) return {};
      return {item.id, true};
    }
    case MNC_CLOSE:
      // The owner asked for the menu to close without a command.
      return {std::nullopt, true};
    default:
      return {};
  }
}

}  // namespace ui
