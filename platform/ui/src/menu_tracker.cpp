#include "ui/menu_tracker.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <atomic>

#include "ui/qt_bridge.h"

namespace ui {

bool CanChoose(const std::vector<MenuItem>& items, unsigned command) {
  if (command == 0) return false;
  for (const MenuItem& item : items) {
    if (!item.separator && item.id == command && item.Enabled()) return true;
  }
  return false;
}

unsigned QtMenuTracker::Track(const std::vector<MenuItem>& items, Point screen, unsigned, QWidget* owner) {
  // Nobody could answer a menu on a headless platform; it would wait for ever.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return 0;
  QMenu menu(owner);
  for (const MenuItem& item : items) {
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(ToQString(item.text));
    action->setData(item.id);
    action->setEnabled(item.Enabled());
    if (item.checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
  QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
  return chosen ? chosen->data().toUInt() : 0u;
}

void ScriptedMenuTracker::QueueAnswer(std::optional<unsigned> command) {
  std::lock_guard lock(mutex_);
  answers_.push_back(command);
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

unsigned ScriptedMenuTracker::Track(const std::vector<MenuItem>& items, Point screen, unsigned flags, QWidget*) {
  std::lock_guard lock(mutex_);
  Record record;
  record.items = items;
  record.screen = screen;
  record.flags = flags;
  if (!answers_.empty()) {
    std::optional<unsigned> next = answers_.front();
    answers_.pop_front();
    record.asked = next ? next : std::optional<unsigned>(0u);
    if (next && CanChoose(items, *next)) record.answer = *next;
  }
  records_.push_back(record);
  return record.answer;
}

namespace {
std::atomic<MenuTracker*> g_tracker{nullptr};
}  // namespace

MenuTracker& MenuTrackers() {
  static QtMenuTracker qt_tracker;
  MenuTracker* t = g_tracker.load();
  return t ? *t : qt_tracker;
}

MenuTracker* SetMenuTracker(MenuTracker* tracker) { return g_tracker.exchange(tracker); }

}  // namespace ui
