// Plays the user of the picture editor from the host's own event loop while EditPicture waits:
// finds the editor's window on the session desktop and picks its menu commands. Ticks only
// come while the host's events are processed, so a frozen host shows as a test that never
// gets its turn; the watchdog then ends the editors this test started.
#pragma once

#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "desktop/types.h"

struct EditorView {
  desktop::WindowHandle window = 0;
  std::vector<desktop::MenuItem> first_menu;
  int ticks_with_menu = 0;  // ticks since the window first showed its menu
};

class EditorDriver {
 public:
  // step is called on every tick once a window whose title holds the text shows a menu; it
  // returns true when it has done its part.
  EditorDriver(std::string title, std::function<bool(const EditorView&)> step);
  ~EditorDriver();

  int ticks() const { return ticks_; }
  bool finished() const { return finished_; }
  bool watchdog_fired() const { return fired_; }

 private:
  void tick();

  std::string title_;
  std::function<bool(const EditorView&)> step_;
  QTimer timer_;
  int ticks_ = 0;
  int ticks_with_menu_ = 0;
  bool finished_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> fired_{false};
  std::thread watchdog_;
};

// The position of the command in the menu, or nothing.
std::optional<std::size_t> PositionOf(const std::vector<desktop::MenuItem>& items, std::uint32_t id);
// Editors started by this test process and not yet reaped, found by their parent.
std::vector<pid_t> OwnEditors();
