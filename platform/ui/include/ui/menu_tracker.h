// Who answers a tracked popup menu. The process has one current tracker: by default a real Qt
// menu on a desktop (and, on a headless platform, no menu at all: the choice is "none", so
// nothing ever waits for a person); tests and a control host install a scripted one that
// answers from a queue and records every menu it was shown. A tracker sees a menu through its
// MenuPresenter, which asks the owner window to measure and draw its owner-drawn items.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/geometry.h"
#include "ui/menu.h"
#include "ui/menu_presenter.h"

class QMenu;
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
  // separator can be chosen. The tracker calls menu.Open() first.
  virtual unsigned Track(MenuPresenter& menu, Point screen, unsigned flags, QWidget* owner) = 0;
};

// A QMenu run modally at the point, its owner-drawn items measured and drawn by their owner
// and typed characters going to the presenter; on the offscreen and minimal platforms nothing
// is shown.
class QtMenuTracker : public MenuTracker {
 public:
  unsigned Track(MenuPresenter& menu, Point screen, unsigned flags, QWidget* owner) override;
};

// The QMenu that QtMenuTracker runs, made without running it (a test looks at it offscreen).
// Each action's data is the command id; owner-drawn items are drawn by the presenter.
std::unique_ptr<QMenu> MakePresentedQMenu(MenuPresenter& menu, QWidget* parent);

// One scripted answer: a command id, a dismissal, or a typed character; optionally the menu's
// picture is saved first (with one command's item highlighted, and a submenu open beside its
// entry).
struct MenuAnswer {
  std::optional<unsigned> command;  // nothing: dismissed (unless a key is typed)
  std::optional<char32_t> key;      // answered by the character, as a person typing it
  std::string picture;              // PNG file to save the rendered menu to ("" none)
  std::optional<unsigned> hover;    // command id of the item drawn highlighted in the picture
  // The text of a submenu entry ("&" not counted) whose submenu is opened, as a person
  // pointing at the entry opens it: it shows in the picture to the right of its highlighted
  // entry, its items measured and drawn by its owner; hover may name one of its commands.
  std::string open_submenu;
};

// Answers from a queue and records each menu, with its rendered picture. An answer that names
// no enabled item, and a menu shown with the queue empty, dismiss the menu.
class ScriptedMenuTracker : public MenuTracker {
 public:
  struct Record {
    std::vector<MenuItem> items;
    Point screen;
    unsigned flags = 0;
    unsigned answer = 0;  // what Track returned
    std::optional<unsigned> asked;  // the queued answer it took (0 for a queued dismissal)
    QImage picture;       // the menu as it showed (hovered as the answer asked)
    std::vector<MenuItem> submenu_items;  // those of the submenu the answer opened
    std::string picture_file;   // the file the picture was saved to, as asked
    std::string picture_error;  // why the asked picture file could not be written
  };

  // nullopt dismisses the menu.
  void QueueAnswer(std::optional<unsigned> command);
  void QueueAnswer(MenuAnswer answer);
  std::size_t QueuedAnswers() const;
  std::vector<Record> Records() const;
  void Clear();

  unsigned Track(MenuPresenter& menu, Point screen, unsigned flags, QWidget* owner) override;

 private:
  mutable std::mutex mutex_;
  std::deque<MenuAnswer> answers_;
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
