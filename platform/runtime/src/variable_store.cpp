/*
 * Each name maps to a vector of strings, with occurrence n stored at index n - 1. set and
 * text_pointer grow that vector with empty strings, while get only reads. The names marked global
 * are kept in a separate set that clear() empties together with the values.
 */
#include "variable_store.h"

#include <cctype>

namespace runtime::detail {

bool VariableStore::exists(const std::string& name) const { return values_.count(name) != 0; }

void VariableStore::declare(const std::string& name) { values_[name]; }

bool VariableStore::set(const std::string& name, int occurrence, const std::string& text) {
  if (occurrence < 1 || occurrence > kMaxOccurrences) return false;
  auto& list = values_[name];
  // set("x", 3, "v") on a new variable creates three occurrences, the first two empty.
  if (static_cast<int>(list.size()) < occurrence) list.resize(occurrence);
  list[occurrence - 1] = text;
  return true;
}

std::string VariableStore::get(const std::string& name, int occurrence) const {
  auto it = values_.find(name);
  if (it == values_.end() || occurrence < 1 || occurrence > static_cast<int>(it->second.size())) return "";
  return it->second[occurrence - 1];
}

// Unlike set, this never creates the variable itself; only a missing occurrence of an existing
// variable is added.
char* VariableStore::text_pointer(const std::string& name, int occurrence) {
  auto it = values_.find(name);
  if (it == values_.end() || occurrence < 1 || occurrence > kMaxOccurrences) return nullptr;
  auto& list = it->second;
  if (static_cast<int>(list.size()) < occurrence) list.resize(occurrence);
  return list[occurrence - 1].data();
}

int VariableStore::occurrences(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? 0 : static_cast<int>(it->second.size());
}

void VariableStore::mark_global(const std::string& name) {
  values_[name];
  globals_.insert(name);
}

bool VariableStore::is_global(const std::string& name) const { return globals_.count(name) != 0; }

void VariableStore::clear_occurrences(const std::string& name) { values_[name].clear(); }

void VariableStore::clear() {
  values_.clear();
  globals_.clear();
}

bool split_subscript(const std::string& text, std::string* name, int* occurrence) {
  const auto open = text.find('[');
  if (open == std::string::npos) {
    *name = text;
    *occurrence = 1;
    return !text.empty();
  }
  // "[3]" has no name and "a[3" lacks the closing bracket, so both are refused.
  if (open == 0 || text.back() != ']') return false;
  const std::string digits = text.substr(open + 1, text.size() - open - 2);
  // Nine digits at most keep std::stoi within int. "a[0]" passes here with occurrence 0, and
  // text_pointer and set then refuse it.
  if (digits.empty() || digits.size() > 9) return false;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *name = text.substr(0, open);
  *occurrence = std::stoi(digits);
  return true;
}

}  // namespace runtime::detail
