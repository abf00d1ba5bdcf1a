// Who answers a tracked popup menu. The process has one current tracker: by default a real Qt
// menu on a desktop (and, on a headless platform, no menu at all: the choice is "none", so
// nothing ever waits for a person); tests and a control host install a scripted one that
// answers from a queue and records every menu it was shown.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/geometry.h"
#include "ui/menu.h"

class QWidget;

namespace ui {

// The service name under which a host offers its MenuTracker to the controls it holds (each
// control library carries its own copy of this layer, so a process-wide setting of the host
// does not reach it).
inline constexpr const char* kMenuTrackerServiceName = "ui.MenuTracker";

class MenuTracker {
 public:
  virtual ~MenuTracker() = default;
  // The chosen command id, or 0 when the menu was dismissed. Only an enabled item that is not a
  // separator can be chosen.
  virtual unsigned Track(const std::vector<MenuItem>& items, Point screen, unsigned flags, QWidget* owner) = 0;
};

// A QMenu run modally at the point; on the offscreen and minimal platforms nothing is shown.
class QtMenuTracker : public MenuTracker {
 public:
  unsigned Track(const std::vector<MenuItem>& items, Point screen, unsigned flags, QWidget* owner) override;
};

// Answers from a queue and records each menu. An answer that names no enabled item, and a menu
// shown with the queue empty, dismiss the menu.
class ScriptedMenuTracker : public MenuTracker {
 public:
  struct Record {
    std::vector<MenuItem> items;
    Point screen;
    unsigned flags = 0;
    unsigned answer = 0;  // what Track returned
    std::optional<unsigned> asked;  // the queued answer it took (0 for a queued dismissal)
  };

  // nullopt dismisses the menu.
  void QueueAnswer(std::optional<unsigned> command);
  std::size_t QueuedAnswers() const;
  std::vector<Record> Records() const;
  void Clear();

  unsigned Track(const std::vector<MenuItem>& items, Point screen, unsigned flags, QWidget* owner) override;

 private:
  mutable std::mutex mutex_;
  std::deque<std::optional<unsigned>> answers_;
  std::vector<Record> records_;
};

// Whether the item list holds an enabled command item with this id.
bool CanChoose(const std::vector<MenuItem>& items, unsigned command);

// The current tracker (a QtMenuTracker unless one was installed).
MenuTracker& MenuTrackers();
// Installs a tracker (not owned; nullptr restores the Qt menu); returns the one before.
MenuTracker* SetMenuTracker(MenuTracker* tracker);

class ScopedMenuTracker {
 public:
  explicit ScopedMenuTracker(MenuTracker& tracker) : previous_(SetMenuTracker(&tracker)) {}
  ~ScopedMenuTracker() { SetMenuTracker(previous_); }
  ScopedMenuTracker(const ScopedMenuTracker&) = delete;
  ScopedMenuTracker& operator=(const ScopedMenuTracker&) = delete;

 private:
  MenuTracker* previous_;
};

}  // namespace ui
