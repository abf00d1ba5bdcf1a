/*
 * Validates and stores the function tables a module installs, keyed by install type. install
 * checks the type and the table, then passes each record to install_record. That method routes the
 * record to one of four stores: prototyped functions by name, a named list per type, a hook per
 * type, or an append-only timer list. The helpers turn a prototype string into argument types and
 * a string-argument bit mask, and the lookup methods read the stores back.
 */
#include "install_registry.h"

#include <cctype>

#include "message_catalog.h"
#include "display.h"

namespace runtime::detail {
namespace {

bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool is_list_type(int type) {
  return type == SM_INSTALL_FIELD || type == SM_INSTALL_SCREEN || type == SM_INSTALL_CONTROL ||
         type == SM_INSTALL_GROUP || type == SM_INSTALL_GRID || type == SM_INSTALL_TABCARD;
}

bool is_hook_type(int type) { return type == SM_INSTALL_KEYCHANGE || type == SM_INSTALL_DEFAULT_SCREEN; }

bool is_result_kind(std::uint8_t kind) {
  return kind == SM_RESULT_NONE || kind == SM_RESULT_INT || kind == SM_RESULT_STRING || kind == SM_RESULT_DOUBLE;
}

bool is_identifier(const char* text) {
  if (!text || !is_name_start(*text)) return false;
  for (const char* p = text; *p; ++p)
    if (!is_name_char(*p)) return false;
  return true;
}

}  // namespace

std::optional<Prototype> parse_prototype(const char* text, std::string* error) {
  auto fail = [&](const std::string& reason) -> std::optional<Prototype> {
    if (error) *error = "prototype \"" + std::string(text ? text : "(null)") + "\": " + reason;
    return std::nullopt;
  };
  if (!text) return fail("no text");
  const char* p = text;
  if (!is_name_start(*p)) return fail("expected a function name");
  Prototype prototype;
  while (is_name_char(*p)) prototype.name += *p++;
  auto skip_blanks = [&] { while (*p == ' ' || *p == '\t') ++p; };
  skip_blanks();
  if (*p != '(') return fail("expected '('");
  ++p;
  skip_blanks();
  // Blanks are skipped before this check, so "f( )" is an empty list just like "f()".
  if (*p != ')') {
    for (;;) {
      skip_blanks();
      if (*p == 's')
        prototype.args.push_back(ArgType::String);
      else if (*p == 'i')
        prototype.args.push_back(ArgType::Integer);
      else
        return fail("argument letters are s or i");
      ++p;
      skip_blanks();
      if (*p == ',') {
        ++p;
        continue;
      }
      if (*p == ')') break;
      return fail("expected ',' or ')'");
    }
  }
  // This steps over the ')' on which either the empty-list check or the loop's break stopped.
  ++p;
  skip_blanks();
  if (*p) return fail("text after ')'");
  // The count is checked only after the whole text has parsed, so a well-formed list of four or
  // more fails here.
  if (static_cast<int>(prototype.args.size()) > kMaxArgs) return fail("more than 3 arguments");
  return prototype;
}

std::uint8_t argument_mask(const Prototype& prototype) {
  std::uint8_t mask = 0;
  for (std::size_t i = 0; i < prototype.args.size(); ++i)
    if (prototype.args[i] == ArgType::String) mask |= static_cast<std::uint8_t>(1u << i);
  return mask;
}

long timer_unit_ms(char unit, int minute_ms) {
  if (unit == 's') return 1000;
  if (unit == 'm') return minute_ms;
  // Any unit other than 's' or 'm' counts tenths of a second.
  return 100;
}

int InstallRegistry::held(int type) const {
  if (type == SM_INSTALL_PROTO) return static_cast<int>(prototyped_.size());
  if (type == SM_INSTALL_TIMER) return static_cast<int>(timers_.size());
  // A hook type holds at most one function.
  if (is_hook_type(type)) return hooks_.count(type) ? 1 : 0;
  auto it = named_.find(type);
  return it == named_.end() ? 0 : static_cast<int>(it->second.size());
}

bool InstallRegistry::install_record(int type, install_entry& record, std::string* error) {
  if (is_hook_type(type)) {
    // A later install of the same hook type replaces the earlier function.
    if (record.function)
      hooks_[type] = record.function;
    else
      hooks_.erase(type);  // installing no function removes the hook
    return true;
  }
  if (!record.function) {
    *error = "record without a function";
    return false;
  }
  if (record.language != 0) {
    *error = "language " + std::to_string(record.language) + " is not supported";
    return false;
  }
  if (type == SM_INSTALL_PROTO) {
    auto prototype = parse_prototype(record.text, error);
    if (!prototype) return false;
    if (!is_result_kind(record.result_kind)) {
      *error = prototype->name + ": unknown result kind " + std::to_string(record.result_kind);
      return false;
    }
    // The mask is written back into the caller's record, which is why record is taken by non-const
    // reference.
    record.arg_mask = argument_mask(*prototype);
    const std::string name = prototype->name;
    // A prototype whose name is already held replaces the earlier entry.
    prototyped_[name] = InstalledFunction{std::move(*prototype), record.function, record.result_kind};
    return true;
  }
  if (type == SM_INSTALL_TIMER) {
    if (!record.text || !*record.text) {
      *error = "timer without a unit";
      return false;
    }
    if (record.timer_interval == 0) {
      *error = "timer with an interval of 0";
      return false;
    }
    // Only the first letter of the text is the unit. Timers are never merged, so installing the
    // same function twice gives two timers.
    timers_.push_back(TimerFunction{record.function, record.text[0], record.timer_interval, false});
    return true;
  }
  if (!is_identifier(record.text)) {
    *error = "list record needs a function name, got \"" + std::string(record.text ? record.text : "(null)") + "\"";
    return false;
  }
  auto& list = named_[type];
  for (auto& existing : list) {
    // A name already in the type's list keeps its place and takes the new function; new names are
    // appended in install order.
    if (existing.name == record.text) {
      existing.function = record.function;
      return true;
    }
  }
  list.push_back(NamedFunction{record.text, record.function});
  return true;
}

int InstallRegistry::install(int type, install_entry* table, std::int32_t* count) {
  if (!is_list_type(type) && !is_hook_type(type) && type != SM_INSTALL_PROTO && type != SM_INSTALL_TIMER) {
    show_error(message_with(kMsgBadInstall, "unknown install type " + std::to_string(type)));
    return -1;
  }
  int records = 1;
  // Hook types always process exactly one record and ignore *count; other types given no count
  // also process one.
  if (!is_hook_type(type) && count) records = *count;
  // A count of 0 with no table is accepted and installs nothing.
  if (records < 0 || (records > 0 && !table)) {
    show_error(message_with(kMsgBadInstall, "type " + std::to_string(type) + ": no table"));
    return -1;
  }
  int result = 0;
  for (int i = 0; i < records; ++i) {
    std::string error;
    // A refused record is reported with its 1-based position and the loop goes on, so good records
    // after it are still installed.
    if (!install_record(type, table[i], &error)) {
      show_error(message_with(kMsgBadInstall, "type " + std::to_string(type) + " record " + std::to_string(i + 1) + ": " + error));
      result = -1;
    }
  }
  // The count is written back even on failure, and it is the number held after this call, not the
  // number of records in the table.
  if (count) *count = held(type);
  return result;
}

void InstallRegistry::clear() {
  prototyped_.clear();
  named_.clear();
  hooks_.clear();
  timers_.clear();
}

const InstalledFunction* InstallRegistry::prototyped(const std::string& name) const {
  auto it = prototyped_.find(name);
  return it == prototyped_.end() ? nullptr : &it->second;
}

const NamedFunction* InstallRegistry::named(int type, const std::string& name) const {
  auto it = named_.find(type);
  if (it == named_.end()) return nullptr;
  for (const auto& entry : it->second)
    if (entry.name == name) return &entry;
  return nullptr;
}

sm_function InstallRegistry::hook(int type) const {
  auto it = hooks_.find(type);
  return it == hooks_.end() ? nullptr : it->second;
}

}  // namespace runtime::detail
