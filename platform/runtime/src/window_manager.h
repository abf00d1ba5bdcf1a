// The open screens as windows: a stack in opening order (the top one is the current screen and
// gets the keys) and a separate Z order that window placement changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screen_file.h"

namespace runtime::detail {

enum class WindowKind { Base, Stacked, Sibling };

struct OpenWindow {
  int handle = 0;
  WindowKind kind = WindowKind::Base;
  std::shared_ptr<const ScreenDefinition> screen;
  std::size_t current_widget = 0;  // index into screen->widgets
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = true;
};

class WindowManager {
 public:
  // Pixels of one character cell: a screen of 80 x 24 cells has a 640 x 384 client area.
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 16;

  OpenWindow& open(std::shared_ptr<const ScreenDefinition> screen, WindowKind kind);
  void close_top();
  void raise(int handle);  // to the top of the stack and of the Z order
  void raise_in_z_order(int handle);

  OpenWindow* current();
  OpenWindow* find(int handle);
  OpenWindow* find_screen(const std::string& name);
  std::size_t count() const { return stack_.size(); }
  const std::vector<int>& z_order() const { return z_order_; }
  void clear();

 private:
  std::vector<std::unique_ptr<OpenWindow>> stack_;
  std::vector<int> z_order_;  // bottom first
  int next_handle_ = 1;
};

}  // namespace runtime::detail
