/*
 * Draws the current window's screen as plain text. A grid of spaces sized rows by columns takes
 * the screen's texts and then each widget's occurrences, with put_text clipping whatever falls
 * outside. The grid is framed, with the screen name and title in the top border, and the system
 * menu's keys that the screen does not rebind are listed underneath.
 */
#include "screen_render.h"

#include "key_names.h"
#include "runtime_state.h"

namespace runtime::detail {
namespace {

// Rows outside the grid are dropped, and characters past the end of the line are cut off.
void put_text(std::vector<std::string>& grid, int row, int column, const std::string& text) {
  if (row < 0 || row >= static_cast<int>(grid.size())) return;
  std::string& line = grid[row];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(column) + i;
    if (at >= line.size()) break;
    line[at] = text[i];
  }
}

}  // namespace

std::string render_current_screen() {
  RuntimeState& s = state();
  const OpenWindow* window = s.windows.current();
  if (!window) return "";
  const ScreenDefinition& screen = *window->screen;
  std::vector<std::string> grid(screen.rows, std::string(screen.columns, ' '));
  for (const auto& text : screen.texts) put_text(grid, text.row, text.column, text.text);
  for (std::size_t w = 0; w < screen.widgets.size(); ++w) {
    const ScreenWidget& widget = screen.widgets[w];
    const bool current = w == window->current_widget;
    for (int occurrence = 1; occurrence <= widget.rows; ++occurrence) {
      std::string value = s.variables.get(widget.name, occurrence);
      // Masking comes first, so a secret value shows one star per byte.
      if (widget.secret) value.assign(value.size(), '*');
      // A value longer than the width shows its tail, e.g. "abcde" at width 3 shows "cde"; a
      // shorter one is padded with '_'.
      if (static_cast<int>(value.size()) > widget.width) value = value.substr(value.size() - widget.width);
      value.resize(widget.width, '_');
      // '>' marks occurrence 1 of the current widget and '[' marks every other occurrence; each
      // ends with ']', one cell past the width.
      const std::string left = current && occurrence == 1 ? ">" : "[";
      put_text(grid, widget.row + occurrence - 1, widget.column, left + value + "]");
    }
  }
  std::string title = " " + screen.name + (screen.title.empty() ? "" : ": " + screen.title) + " ";
  std::string out = "+" + title;
  // When the title is at least as wide as the screen, no dashes are added and the top border runs
  // wider than the rest of the frame.
  if (static_cast<int>(title.size()) < screen.columns) out += std::string(screen.columns - title.size(), '-');
  out += "+\n";
  for (const auto& line : grid) out += "|" + line + "|\n";
  out += "+" + std::string(screen.columns, '-') + "+\n";
  // The system menu's keys, unless the screen binds the key itself.
  std::string keys;
  for (const auto& item : s.app.menu)
    if (!screen.binding(item.key)) keys += " " + key_display_name(item.key) + " " + item.label + " ";
  if (!keys.empty()) out += keys + "\n";
  return out;
}

}  // namespace runtime::detail
