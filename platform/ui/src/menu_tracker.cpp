/*
 * Shows popup menus through MenuPresenter: CanChoose decides whether a command may be chosen, and
 * two trackers produce the answer. QtMenuTracker builds a real QMenu whose rows and submenus
 * mirror the presenter's items, while a proxy style sizes and draws each row through the
 * presenter, using the position the menu recorded just before. ScriptedMenuTracker instead pops
 * queued answers, renders the presenter, optionally with an open submenu, to an image, and records
 * each call under a mutex. MenuTrackers returns the tracker installed with SetMenuTracker, or the
 * Qt one when none is installed.
 */
#include "ui/menu_tracker.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <atomic>

#include "ui/qt_bridge.h"

namespace ui {

bool CanChoose(const std::vector<MenuItem>& items, unsigned command) {
  if (command == 0) return false;
  for (const MenuItem& item : items) {
    if (item.IsPopup()) {
      // A popup entry counts only by what its submenu holds, and only while the entry is enabled;
      // its own id never matches.
      if (item.Enabled() && CanChoose(item.submenu->Items(), command)) return true;
      continue;
    }
    if (!item.separator && item.id == command && item.Enabled()) return true;
  }
  return false;
}

namespace {

// A QMenu whose items are measured and drawn by the presenter; it remembers which item Qt is
// about to measure or draw, since a style option carries no item. A command chosen by a typed
// character in it or in one of its submenus goes to the outermost menu's chosen.
class PresentedQMenu : public QMenu {
 public:
  PresentedQMenu(MenuPresenter& presenter, QWidget* parent, PresentedQMenu* root)
      : QMenu(parent), presenter_(presenter), root_(root ? root : this) {}

  // Called by the style to reach the presenter of the menu being drawn.
  MenuPresenter& presenter() const { return presenter_; }
  int CurrentPosition() const { return current_; }
  std::optional<unsigned> chosen;

  // One action per row (separators too, so that positions match the presenter's); a submenu
  // entry gets its own menu, filled when it is about to show (the owner prepares it then).
  void Fill() {
    // Open comes first so that Items reflects the owner's preparation of the menu.
    presenter_.Open();
    const std::vector<MenuItem> items = presenter_.Items();
    for (int i = 0; i < int(items.size()); ++i) {
      const MenuItem& item = items[std::size_t(i)];
      // The text stays empty because the style draws each row from the presenter; the id in the
      // action's data is what Track reads back.
      QAction* action = addAction(QString());
      action->setData(item.id);
      action->setEnabled(item.Enabled() && !item.separator);
      if (!item.IsPopup()) continue;
      MenuPresenter* sub = presenter_.Submenu(i);
      if (!sub) continue;
      auto* child = new PresentedQMenu(*sub, this, root_);
      // Sharing the style lets the child's rows go through the same presenter-backed drawing.
      child->setStyle(style());
      connect(child, &QMenu::aboutToShow, child, [child] {
        // Filled once, on first showing; a reopened submenu keeps its actions.
        if (child->actions().isEmpty()) child->Fill();
      });
      action->setMenu(child);
    }
  }

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
    QMenu::initStyleOption(option, action);
    const QList<QAction*> all = actions();
    // The style asks the presenter for this position next, since the option it receives names no
    // item.
    current_ = int(all.indexOf(const_cast<QAction*>(action)));
  }

  void keyPressEvent(QKeyEvent* e) override {
    const QString text = e->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
      const uint code = text.at(0).isHighSurrogate() && text.size() > 1
                            ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                            : text.at(0).unicode();
      const MenuPresenter::KeyResult result = presenter_.TypeCharacter(char32_t(code));
      if (result.command) root_->chosen = result.command;
      // Closing the outermost menu ends exec, which then finds the typed command in chosen.
      if (result.closes || result.command) root_->close();
      return;  // ignored: the menu stays
    }
    // Keys that are not printable characters, such as arrows, Enter and Escape, keep Qt's
    // handling.
    QMenu::keyPressEvent(e);
  }

 private:
  MenuPresenter& presenter_;
  PresentedQMenu* root_;
  mutable int current_ = -1;
};

// Sizes and draws every menu item through the presenter of the menu it belongs to.
class PresentedMenuStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    if (type == CT_MenuItem) {
      if (const auto* menu = dynamic_cast<const PresentedQMenu*>(widget)) {
        // CurrentPosition was set by initStyleOption for this same row just before.
        const Size s = menu->presenter().ItemSize(menu->CurrentPosition());
        return {s.cx, s.cy};
      }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuItem) {
      if (const auto* menu = dynamic_cast<const PresentedQMenu*>(widget)) {
        const QRect r = option->rect;
        const bool selected = (option->state & State_Selected) != 0;
        // QRect's right and bottom are inclusive, so one is added to get the presenter's exclusive
        // edges.
        menu->presenter().DrawItem(menu->CurrentPosition(), *painter, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                                   selected);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (dynamic_cast<const PresentedQMenu*>(widget)) {
      // The frame and zero margins place the rows where the presenter's own rendering puts them.
      if (metric == PM_MenuPanelWidth) return kPopupMenuFrame;
      if (metric == PM_MenuHMargin || metric == PM_MenuVMargin) return 0;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

std::unique_ptr<QMenu> MakePresentedQMenu(MenuPresenter& presenter, QWidget* parent) {
  auto menu = std::make_unique<PresentedQMenu>(presenter, parent, nullptr);
  auto* style = new PresentedMenuStyle;
  // Parented to the menu, the style is deleted with it.
  style->setParent(menu.get());
  // The style is set before Fill, because Fill passes style() on to each submenu.
  menu->setStyle(style);
  menu->Fill();
  return menu;
}

unsigned QtMenuTracker::Track(MenuPresenter& presenter, Point screen, unsigned, QWidget* owner) {
  // Nobody could answer a menu on a headless platform; it would wait for ever.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return 0;
  std::unique_ptr<QMenu> menu = MakePresentedQMenu(presenter, owner);
  auto* presented = static_cast<PresentedQMenu*>(menu.get());
  QAction* chosen = menu->exec(QPoint(screen.x, screen.y));
  // A command chosen by typing wins over the action exec returned.
  if (presented->chosen) return *presented->chosen;
  // A dismissed menu returns no action, which gives 0; a submenu's action counts because CanChoose
  // searches submenus.
  const unsigned id = chosen ? chosen->data().toUInt() : 0u;
  return CanChoose(presenter.Items(), id) ? id : 0u;
}

namespace {

QString WithoutAmpersands(const std::string& text) {
  QString s = ToQString(text);
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    // Each ampersand followed by a character is dropped and that character kept: "&File" gives
    // "File", "&&" gives "&", and a trailing ampersand stays.
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

std::optional<int> PositionOfCommand(const std::vector<MenuItem>& items, unsigned command) {
  for (int i = 0; i < int(items.size()); ++i) {
    const MenuItem& item = items[std::size_t(i)];
    // Only plain command items can match, never separators or submenu entries.
    if (!item.separator && !item.IsPopup() && item.id == command) return i;
  }
  return std::nullopt;
}

// The menu with its open submenu beside it: the submenu's frame overlaps the menu's right edge
// and its first item lines up with the entry that opened it. White where neither is.
QImage WithSubmenu(MenuPresenter& menu, int entry, const QImage& top, const QImage& sub) {
  int entry_top = kPopupMenuFrame;
  // Row heights above the entry are summed: with rows of 19, entry 2 starts at frame + 38, and the
  // submenu's top edge goes at 38 so its first row, under its own frame, meets the entry.
  for (int i = 0; i < entry; ++i) entry_top += menu.ItemSize(i).cy;
  const QPoint at(top.width() - kPopupMenuFrame, entry_top - kPopupMenuFrame);
  QImage picture(std::max(top.width(), at.x() + sub.width()), std::max(top.height(), at.y() + sub.height()),
                 QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawImage(0, 0, top);
  painter.drawImage(at, sub);
  return picture;
}

}  // namespace

void ScriptedMenuTracker::QueueAnswer(std::optional<unsigned> command) {
  MenuAnswer answer;
  answer.command = command;
  // A command-only answer: no key, hover, submenu or picture.
  QueueAnswer(std::move(answer));
}

void ScriptedMenuTracker::QueueAnswer(MenuAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

std::size_t ScriptedMenuTracker::QueuedAnswers() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}

std::vector<ScriptedMenuTracker::Record> ScriptedMenuTracker::Records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

void ScriptedMenuTracker::Clear() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  records_.clear();
}

unsigned ScriptedMenuTracker::Track(MenuPresenter& presenter, Point screen, unsigned flags, QWidget*) {
  std::optional<MenuAnswer> next;
  {
    // Only the queue is touched under the lock; the presenter runs unlocked, and the record is
    // appended under the lock at the end.
    std::lock_guard lock(mutex_);
    if (!answers_.empty()) {
      next = std::move(answers_.front());
      answers_.pop_front();
    }
  }
  presenter.Open();
  Record record;
  record.items = presenter.Items();
  record.screen = screen;
  record.flags = flags;
  std::optional<int> hover;
  if (next && next->hover) hover = PositionOfCommand(record.items, *next->hover);
  std::optional<int> open_at;
  MenuPresenter* submenu = nullptr;
  if (next && !next->open_submenu.empty()) {
    for (int i = 0; i < int(record.items.size()); ++i) {
      const MenuItem& item = record.items[std::size_t(i)];
      // The first submenu entry whose label matches, ignoring ampersands, is opened.
      if (item.IsPopup() && WithoutAmpersands(item.text) == WithoutAmpersands(next->open_submenu)) {
        open_at = i;
        break;
      }
    }
    if (open_at) submenu = presenter.Submenu(*open_at);
    // The picture then shows only the top menu with its hover, and the error keeps it from being
    // saved.
    if (!submenu) record.picture_error = "the menu has no submenu \"" + next->open_submenu + "\"";
  }
  if (submenu) {
    submenu->Open();
    record.submenu_items = submenu->Items();
    const std::optional<int> sub_hover =
        next->hover ? PositionOfCommand(record.submenu_items, *next->hover) : std::nullopt;
    record.picture = WithSubmenu(presenter, *open_at, presenter.Render(open_at), submenu->Render(sub_hover));
  } else {
    record.picture = presenter.Render(hover);
  }
  if (next) {
    if (!next->picture.empty() && record.picture_error.empty()) {
      if (record.picture.save(ToQString(next->picture), "PNG")) record.picture_file = next->picture;
      else record.picture_error = "cannot write the menu picture " + next->picture;
    }
    if (next->key) {
      const MenuPresenter::KeyResult result = presenter.TypeCharacter(*next->key);
      // asked keeps what the key produced even when it cannot be chosen; answer is set only for a
      // choosable command.
      record.asked = result.command.value_or(0u);
      if (result.command && CanChoose(record.items, *result.command)) record.answer = *result.command;
    } else {
      record.asked = next->command.value_or(0u);
      if (next->command && CanChoose(record.items, *next->command)) record.answer = *next->command;
    }
  }
  std::lock_guard lock(mutex_);
  records_.push_back(record);
  // With no queued answer the menu is still recorded, and answer keeps its default.
  return record.answer;
}

namespace {
// Atomic so a tracker can be installed while another thread reads it.
std::atomic<MenuTracker*> g_tracker{nullptr};
}  // namespace

MenuTracker& MenuTrackers() {
  // Created on the first call, and used whenever no tracker is installed.
  static QtMenuTracker qt_tracker;
  MenuTracker* t = g_tracker.load();
  return t ? *t : qt_tracker;
}

// Returns the previous tracker; passing nullptr restores the Qt tracker.
MenuTracker* SetMenuTracker(MenuTracker* tracker) { return g_tracker.exchange(tracker); }

}  // namespace ui
