// Application variables and fields by name, each a list of text occurrences numbered from 1.
// Widgets of open screens are fields in the same store, so procedures, the module and the
// screen loop all see one value under one name.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace runtime::detail {

class VariableStore {
 public:
  // Occurrences beyond this are refused, so a stray number cannot exhaust memory.
  static constexpr int kMaxOccurrences = 100000;

  bool exists(const std::string& name) const;
  void declare(const std::string& name);  // exists afterwards, with no occurrence changed
  // Application variables (declared global, given initial values, or set by the module's
  // driver) keep their values when a screen with a widget of that name opens; other fields
  // start empty on each opening.
  void mark_global(const std::string& name);
  bool is_global(const std::string& name) const;
  void clear_occurrences(const std::string& name);
  // False when the occurrence is outside 1..kMaxOccurrences; occurrences up to it are created.
  bool set(const std::string& name, int occurrence, const std::string& text);
  // "" for a missing variable or occurrence.
  std::string get(const std::string& name, int occurrence) const;
  // Stable pointer to the occurrence's text (created empty when the variable exists but the
  // occurrence does not); null when there is no such variable or the occurrence is out of range.
  char* text_pointer(const std::string& name, int occurrence);
  int occurrences(const std::string& name) const;
  void clear();

 private:
  std::map<std::string, std::vector<std::string>> values_;
  std::set<std::string> globals_;
};

// Splits "name[3]" into name and occurrence (1 when there is no subscript); false when malformed.
bool split_subscript(const std::string& text, std::string* name, int* occurrence);

}  // namespace runtime::detail
