/*
 * Parses a screen file's line-based text into a ScreenDefinition and looks up its widgets and key
 * bindings. Each line that is neither blank nor a '#' comment starts with a keyword, and the rest
 * is read word by word and checked against fixed inclusive ranges. The memoN, secret and rows
 * lines change the most recently defined field, so they must follow it. Parsing stops at the first
 * bad line and reports its 1-based number.
 */
#include "screen_file.h"

#include <cctype>
#include <sstream>

#include "key_names.h"
#include "line_words.h"

namespace runtime::detail {
namespace {

// Accepts only 1 to 6 plain digits, so a sign or an overflowing number is rejected before stoi
// runs; the value must then lie in [low, high]. E.g. "250" passes 10-250, while "-5" and "1234567"
// fail.
bool to_number(const std::string& word, int low, int high, int* out) {
  if (word.empty() || word.size() > 6) return false;
  for (char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const int value = std::stoi(word);
  if (value < low || value > high) return false;
  *out = value;
  return true;
}

}  // namespace

// A linear search returning the first widget with the name; the parser rejects duplicate field
// names.
const ScreenWidget* ScreenDefinition::widget(const std::string& widget_name) const {
  for (const auto& w : widgets)
    if (w.name == widget_name) return &w;
  return nullptr;
}

// The first binding for a key wins; the parser accepts repeated key lines, and later ones for the
// same key are not found here.
const KeyBinding* ScreenDefinition::binding(int key) const {
  for (const auto& k : keys)
    if (k.key == key) return &k;
  return nullptr;
}

std::optional<ScreenDefinition> parse_screen(const std::string& name, const std::string& text, std::string* error) {
  ScreenDefinition screen;
  screen.name = name;
  std::istringstream in(text);
  std::string line;
  int line_number = 0;
  // line_number is captured by reference, so the message names the line being read when fail is
  // called.
  auto fail = [&](const std::string& reason) -> std::optional<ScreenDefinition> {
    if (error) *error = "line " + std::to_string(line_number) + ": " + reason;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++line_number;
    std::string rest = trim(line);
    // Lines are trimmed first, so indented comments are skipped too.
    if (rest.empty() || rest[0] == '#') continue;
    const std::string keyword = take_word(&rest);
    if (keyword == "title") {
      // The title is the rest of the line after the keyword, spaces and all.
      screen.title = rest;
    } else if (keyword == "size") {
      const std::string columns = take_word(&rest), rows = take_word(&rest);
      // Both numbers must be in range with nothing after them; "size 80 24" passes, while "size 80
      // 24 x" and "size 5 24" fail.
      if (!to_number(columns, 10, 250, &screen.columns) || !to_number(rows, 3, 100, &screen.rows) || !rest.empty())
        return fail("size takes columns (10-250) and rows (3-100)");
    } else if (keyword == "entry" || keyword == "exit") {
      const std::string procedure = take_word(&rest);
      if (!is_name(procedure) || !rest.empty()) return fail(keyword + " takes one procedure name");
      (keyword == "entry" ? screen.entry : screen.exit) = procedure;
    } else if (keyword == "text") {
      ScreenText item;
      const std::string row = take_word(&rest), column = take_word(&rest);
      // Anything after the column is the text itself, so it may hold spaces or be empty. Positions
      // are not checked against the screen size; rendering clips them.
      if (!to_number(row, 0, 99, &item.row) || !to_number(column, 0, 249, &item.column))
        return fail("text takes a row, a column and the text");
      item.text = rest;
      screen.texts.push_back(std::move(item));
    } else if (keyword == "field") {
      ScreenWidget widget;
      widget.name = take_word(&rest);
      if (!is_name(widget.name)) return fail("field needs a name");
      // A repeated field name is rejected before its position words are read.
      if (screen.widget(widget.name)) return fail("field " + widget.name + " is defined twice");
      const std::string row = take_word(&rest), column = take_word(&rest), width = take_word(&rest);
      if (!to_number(row, 0, 99, &widget.row) || !to_number(column, 0, 249, &widget.column) ||
          !to_number(width, 1, 250, &widget.width) || !rest.empty())
        return fail("field takes a name, a row, a column and a width");
      screen.widgets.push_back(std::move(widget));
    } else if (keyword.size() == 5 && keyword.compare(0, 4, "memo") == 0 && keyword[4] >= '1' && keyword[4] <= '9') {
      if (screen.widgets.empty()) return fail(keyword + " must follow a field");
      screen.widgets.back().memos[keyword[4] - '0'] = rest;
    } else if (keyword == "secret") {
      if (screen.widgets.empty() || !rest.empty()) return fail("secret must follow a field and takes nothing");
      screen.widgets.back().secret = true;
    } else if (keyword == "rows") {
      if (screen.widgets.empty()) return fail("rows must follow a field");
      const std::string rows = take_word(&rest);
      // Sets how many occurrences the last field shows, one per row.
      if (!to_number(rows, 1, 100, &screen.widgets.back().rows) || !rest.empty())
        return fail("rows takes a number (1-100)");
    } else if (keyword == "key") {
      const std::string key_name = take_word(&rest);
      const auto key = key_from_name(key_name);
      if (!key) return fail("unknown key " + key_name);
      // The call text is kept as written and is only parsed when the key is pressed.
      if (rest.empty()) return fail("key " + key_name + " needs a procedure call");
      screen.keys.push_back(KeyBinding{*key, rest});
    } else {
      return fail("unknown keyword " + keyword);
    }
  }
  // Keywords that never appear leave the defaults, e.g. an 80 by 24 screen with no entry or exit
  // procedure.
  return screen;
}

}  // namespace runtime::detail
