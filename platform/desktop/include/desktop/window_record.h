// What a program publishes of one of its top-level windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/types.h"

namespace desktop {

struct WindowRecord {
  WindowHandle handle = 0;
  pid_t pid = 0;
  std::uint64_t process_started = 0;  // tells the process apart from a later one with its id
  WindowHandle parent = 0;
  WindowHandle owner = 0;             // the window an owned pop-up belongs to
  std::uint64_t z = 0;                // raised later means higher: the topmost has the largest
  std::string title;
  bool has_menu_bar = false;
  std::vector<Menu> menus;            // the menu bar's pull-down menus, left to right
};

std::string format_window_record(const WindowRecord& record);
// Nothing when the text is not a whole record.
std::optional<WindowRecord> parse_window_record(const std::string& text);

// A window that this process shows: published when constructed, withdrawn when destroyed.
class PublishedWindow {
 public:
  explicit PublishedWindow(std::string title, WindowHandle owner = 0);
  ~PublishedWindow();
  PublishedWindow(const PublishedWindow&) = delete;
  PublishedWindow& operator=(const PublishedWindow&) = delete;

  WindowHandle handle() const { return record_.handle; }
  const WindowRecord& record() const { return record_; }

  void set_title(std::string title);
  void set_menus(bool has_menu_bar, std::vector<Menu> menus);
  void raise();  // to the top of the Z order

 private:
  void publish();

  WindowRecord record_;
};

}  // namespace desktop
