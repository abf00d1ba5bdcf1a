/*
 * Object text such as "@screen('main')!@widget('total')" is read part by part to find an open
 * window and a widget index. The two are packed into one id as handle * 4096 + index + 1.
 * widget_property unpacks the id with division and remainder and looks up one memo property on
 * that widget.
 */
#include "widget_properties.h"

#include "runtime/sm.h"
#include "runtime_state.h"

namespace runtime::detail {
namespace {

// Ids reserve 4096 slots per window handle. Slot 0 stays unused, so a valid id is never a multiple
// of this.
constexpr int kWidgetsPerWindow = 4096;

// "@name('value')" at *pos; false when the text differs.
bool read_part(const std::string& text, std::size_t* pos, const std::string& name, std::string* value) {
  const std::string head = "@" + name + "('";
  if (text.compare(*pos, head.size(), head) != 0) return false;
  const std::size_t start = *pos + head.size();
  const std::size_t end = text.find("')", start);
  if (end == std::string::npos) return false;
  *value = text.substr(start, end - start);
  *pos = end + 2;
  return true;
}

}  // namespace

int widget_object_id(const std::string& object) {
  RuntimeState& s = state();
  std::size_t pos = 0;
  std::string screen = "@current", widget;
  // The screen part is optional, and without it the current window is used.
  if (object.compare(0, 8, "@screen(") == 0) {
    if (!read_part(object, &pos, "screen", &screen)) return -1;
    if (pos >= object.size() || object[pos] != '!') return -1;
    ++pos;
  }
  if (!read_part(object, &pos, "widget", &widget) || pos != object.size()) return -1;
  OpenWindow* window = screen == "@current" ? s.windows.current() : s.windows.find_screen(screen);
  if (!window) return -1;
  const auto& widgets = window->screen->widgets;
  std::size_t index = widgets.size();
  if (widget == "@current") {
    index = window->current_widget;
  } else {
    // The search does not stop at the first match, so with two widgets of the same name the last
    // one wins.
    for (std::size_t i = 0; i < widgets.size(); ++i)
      if (widgets[i].name == widget) index = i;
  }
  // Keeping index below 4095 keeps index + 1 inside the window's 4096 slots.
  if (index >= widgets.size() || index >= kWidgetsPerWindow - 1) return -1;
  // Guards the multiplication: the largest handle allowed is 524286, and 524286 * 4096 + 4095
  // still fits in 32 bits.
  if (window->handle > (INT32_MAX / kWidgetsPerWindow) - 1) return -1;
  return window->handle * kWidgetsPerWindow + static_cast<int>(index) + 1;
}

char* widget_property(int object, int property) {
  if (object <= 0 || property < PR_MEMO1 || property > PR_MEMO9) return nullptr;
  OpenWindow* window = state().windows.find(object / kWidgetsPerWindow);
  if (!window) return nullptr;
  // Id 8193 decodes to handle 2 and index 0; a multiple of 4096 gives index -1, which the next
  // check refuses.
  const int index = object % kWidgetsPerWindow - 1;
  if (index < 0 || index >= static_cast<int>(window->screen->widgets.size())) return nullptr;
  const auto& memos = window->screen->widgets[index].memos;
  auto it = memos.find(property);
  // The screen is shared and read-only to the runtime; the caller only reads the text.
  return it == memos.end() ? nullptr : const_cast<char*>(it->second.c_str());
}

}  // namespace runtime::detail
