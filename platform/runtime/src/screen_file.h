// A screen as its file NAME.scr describes it: size, title, texts, widgets with their memo
// properties, entry and exit procedures, and keys bound to procedure calls.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace runtime::detail {

struct ScreenText {
  int row = 0, column = 0;
  std::string text;
};

struct ScreenWidget {
  std::string name;
  int row = 0, column = 0, width = 10;
  int rows = 1;                        // occurrences shown, one a row
  bool secret = false;                 // shown as stars (a password)
  std::map<int, std::string> memos;    // property number 1..9 -> text
};

struct KeyBinding {
  int key = 0;
  std::string call;  // a procedure call text, as sm_jplcall takes it
};

struct ScreenDefinition {
  std::string name;
  std::string title;
  int columns = 80, rows = 24;         // in character cells
  std::string entry, exit;             // procedure (or installed screen function) names
  std::vector<ScreenText> texts;
  std::vector<ScreenWidget> widgets;
  std::vector<KeyBinding> keys;

  const ScreenWidget* widget(const std::string& widget_name) const;
  const KeyBinding* binding(int key) const;
};

// Parses a screen file's text; nullopt with "line N: reason" in *error.
std::optional<ScreenDefinition> parse_screen(const std::string& name, const std::string& text, std::string* error);

}  // namespace runtime::detail
