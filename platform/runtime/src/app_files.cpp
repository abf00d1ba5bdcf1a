/*
 * Parses the application folder's small line-based text files into plain structs, with one parser
 * per kind of file. Each parser hands its text to for_each_line, which skips blank and '#' lines
 * and passes every other line to a per-line lambda. The lambda returns an empty string to go on,
 * or a reason that stops the parse and becomes "line N: reason". The two library parsers also
 * share library_header, which must accept the first statement before any setting or report line is
 * read. Both fail as empty when no statement was seen.
 */
#include "app_files.h"

#include <cctype>
#include <functional>
#include <sstream>

#include "key_names.h"
#include "line_words.h"
#include "variable_store.h"

namespace runtime::detail {
namespace {

// Calls each(line_text) for the non-blank, non-comment lines; each returns "" or a reason.
bool for_each_line(const std::string& text, std::string* error,
                   const std::function<std::string(int, const std::string&)>& each) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // The count advances before blank and comment lines are skipped, so a reported number is the
    // line's position in the file, not its position among statements.
    ++number;
    const std::string content = trim(line);
    if (content.empty() || content[0] == '#') continue;
    const std::string reason = each(number, content);
    // The parse stops at the first failing line, so later lines are never checked.
    if (!reason.empty()) {
      if (error) *error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
  }
  return true;
}

// The first statement of a library names it.
std::string library_header(bool* seen, const std::string& line, const char* expected) {
  std::string rest = line;
  const std::string keyword = take_word(&rest);
  // On a mismatch seen stays false, but the returned reason ends the parse, so no later line is
  // ever taken as the header.
  if (keyword != "library" || rest != expected) return std::string("the library must begin with 'library ") + expected + "'";
  *seen = true;
  return "";
}

}  // namespace

std::optional<SystemLibrary> parse_system_library(const std::string& text, std::string* error) {
  SystemLibrary library;
  bool header = false;
  const bool ok = for_each_line(text, error, [&](int, const std::string& line) -> std::string {
    if (!header) return library_header(&header, line, "prorun4");
    std::string rest = line;
    const std::string keyword = take_word(&rest);
    if (keyword == "init") {
      if (!is_name(rest)) return "init takes a procedure name";
      // A repeated setting overwrites the earlier one, so the last line wins.
      library.init_procedure = rest;
    } else if (keyword == "jdb-database") {
      if (rest.empty()) return "jdb-database takes a folder";
      library.jdb_database = rest;
    } else {
      return "unknown setting " + keyword;
    }
    return "";
  });
  if (!ok) return std::nullopt;
  // for_each_line succeeds on text that holds only blank or comment lines, so an empty library is
  // refused here instead.
  if (!header) {
    if (error) *error = "the library is empty";
    return std::nullopt;
  }
  return library;
}

std::optional<ReportLibrary> parse_report_library(const std::string& text, std::string* error) {
  ReportLibrary library;
  bool header = false;
  const bool ok = for_each_line(text, error, [&](int, const std::string& line) -> std::string {
    if (!header) return library_header(&header, line, "prorw4");
    std::string rest = line;
    const std::string keyword = take_word(&rest);
    if (keyword != "report") return "unknown statement " + keyword;
    const std::string name = take_word(&rest);
    if (!is_name(name)) return "report takes a name and a title";
    // Reports keep their file order, and a repeated name is added a second time rather than
    // replacing the first.
    library.reports.emplace_back(name, rest);
    return "";
  });
  if (!ok) return std::nullopt;
  if (!header) {
    if (error) *error = "the library is empty";
    return std::nullopt;
  }
  return library;
}

std::optional<std::vector<MenuItem>> parse_menu_script(const std::string& text, std::string* error) {
  std::vector<MenuItem> items;
  const bool ok = for_each_line(text, error, [&](int, const std::string& line) -> std::string {
    std::string rest = line;
    const std::string key_name = take_word(&rest);
    const auto key = key_from_name(key_name);
    if (!key) return "unknown key " + key_name;
    if (rest.empty() || rest[0] != '"') return "expected the item's label in double quotes";
    // The label has no escape: the first quote after the opening one closes it. For rest `"Quit"
    // do_quit`, close is 5, so the label is "Quit" and the call is "do_quit".
    const auto close = rest.find('"', 1);
    if (close == std::string::npos) return "label without its closing quote";
    MenuItem item;
    item.key = *key;
    item.label = rest.substr(1, close - 1);
    item.call = trim(rest.substr(close + 1));
    if (item.call.empty()) return "item " + item.label + " needs a procedure call";
    items.push_back(std::move(item));
    return "";
  });
  if (!ok) return std::nullopt;
  // Unlike the libraries, an empty or comment-only script gives an empty list, not a failure.
  return items;
}

std::optional<std::vector<InitialVariable>> parse_variables(const std::string& text, std::string* error) {
  std::vector<InitialVariable> variables;
  const bool ok = for_each_line(text, error, [&](int, const std::string& line) -> std::string {
    // The split is at the first '=', so a value may itself contain '='.
    const auto equals = line.find('=');
    if (equals == std::string::npos) return "expected name = value";
    InitialVariable variable;
    // An occurrence outside 1 to VariableStore::kMaxOccurrences is refused with the same reason as
    // a bad name.
    if (!split_subscript(trim(line.substr(0, equals)), &variable.name, &variable.occurrence) || !is_name(variable.name) ||
        variable.occurrence < 1 || variable.occurrence > VariableStore::kMaxOccurrences)
      return "expected a variable name before '='";
    variable.value = trim(line.substr(equals + 1));
    variables.push_back(std::move(variable));
    return "";
  });
  if (!ok) return std::nullopt;
  // An empty or comment-only file gives an empty list of variables.
  return variables;
}

}  // namespace runtime::detail
