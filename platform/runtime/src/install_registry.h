// The install tables the module registers: prototyped functions by name, the named lists, the
// two hooks and the timers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/sm.h"

namespace runtime::detail {

enum class ArgType { String, Integer };

struct Prototype {
  std::string name;
  std::vector<ArgType> args;  // at most kMaxArgs
};
constexpr int kMaxArgs = 3;

// Parses "name(s,i)" / "name()"; nullopt with the reason in *error when malformed.
std::optional<Prototype> parse_prototype(const char* text, std::string* error);
// Bit n set when argument n is a string.
std::uint8_t argument_mask(const Prototype& prototype);

struct InstalledFunction {
  Prototype prototype;
  sm_function function = nullptr;
  std::uint8_t result_kind = SM_RESULT_NONE;
};

struct NamedFunction {  // screen, field, group, control, grid and tab-card functions
  std::string name;
  sm_function function = nullptr;
};

struct TimerFunction {
  sm_function function = nullptr;
  char unit = 'm';              // 's' seconds, 'm' minutes, anything else tenths
  int interval = 1;             // units between calls
  bool stopped = false;         // the function returned -1
};

class InstallRegistry {
 public:
  // Registers a table; returns 0, or -1 when a record or the type was refused (each refusal is
  // an error message; the good records are still installed). *count, when given, receives the
  // number of records the runtime then holds for the type.
  int install(int type, install_entry* table, std::int32_t* count);
  void clear();

  const InstalledFunction* prototyped(const std::string& name) const;
  const NamedFunction* named(int type, const std::string& name) const;
  sm_function hook(int type) const;  // key-change or default-screen hook; null when none
  std::vector<TimerFunction>& timers() { return timers_; }

 private:
  int held(int type) const;
  bool install_record(int type, install_entry& record, std::string* error);

  std::map<std::string, InstalledFunction> prototyped_;
  std::map<int, std::vector<NamedFunction>> named_;
  std::map<int, sm_function> hooks_;
  std::vector<TimerFunction> timers_;
};

// Time in ms of one unit of a timer.
long timer_unit_ms(char unit, int minute_ms);

}  // namespace runtime::detail
