/*
 * Windows live in a vector of unique_ptr in opening order, whose last entry is current. A separate
 * list of handles, bottom first, holds the Z order. Handles count up from 1 and clear() does not
 * reset them, so a handle is not reused. raise moves a window in both orders, and raise_in_z_order
 * moves it only in the Z order.
 */
#include "window_manager.h"

#include <algorithm>

namespace runtime::detail {

OpenWindow& WindowManager::open(std::shared_ptr<const ScreenDefinition> screen, WindowKind kind) {
  auto window = std::make_unique<OpenWindow>();
  window->handle = next_handle_++;
  window->kind = kind;
  window->width = screen->columns * kCellWidth;
  window->height = screen->rows * kCellHeight;
  window->screen = std::move(screen);
  z_order_.push_back(window->handle);
  stack_.push_back(std::move(window));
  // The reference stays valid while the window is open, because the vector holds pointers and
  // growing it does not move the OpenWindow objects.
  return *stack_.back();
}

void WindowManager::close_top() {
  if (stack_.empty()) return;
  const int handle = stack_.back()->handle;
  stack_.pop_back();
  // The closed handle is removed wherever it sits in the Z order, not only from its end.
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), handle), z_order_.end());
}

void WindowManager::raise(int handle) {
  auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& w) { return w->handle == handle; });
  // Rotation moves the window to the end of the stack and keeps the others in their order.
  if (it != stack_.end()) std::rotate(it, it + 1, stack_.end());
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), handle), z_order_.end());
  z_order_.push_back(handle);
}

void WindowManager::raise_in_z_order(int handle) {
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), handle), z_order_.end());
  z_order_.push_back(handle);
}

OpenWindow* WindowManager::current() { return stack_.empty() ? nullptr : stack_.back().get(); }

OpenWindow* WindowManager::find(int handle) {
  for (auto& w : stack_)
    if (w->handle == handle) return w.get();
  return nullptr;
}

OpenWindow* WindowManager::find_screen(const std::string& name) {
  for (auto& w : stack_)
    if (w->screen->name == name) return w.get();
  return nullptr;
}

void WindowManager::clear() {
  stack_.clear();
  z_order_.clear();
}

}  // namespace runtime::detail
