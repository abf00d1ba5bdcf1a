// An install table as a module hands it to sm_install: the type, the number of records and
// each record's text, function, language, result kind and timer interval come from the input.
// Each function given has the C signature its record asks for (as a module's functions do),
// so that what is fuzzed is the runtime's reading of the table, not a mismatched call. The
// table must be installed or refused record by record, never crash; then the rest of the input
// runs, a line at a time, as procedure calls that reach the installed functions, and a screen
// opens and takes keys so that the hooks, screen functions and timers are called.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "fuzz_app.h"
#include "install_registry.h"
#include "runtime/runtime.h"
#include "runtime/sm.h"

namespace {

using runtime::detail::ArgType;

// What the functions saw: each argument read in full, so that a string passed is a whole one.
long long seen = 0;
void see(int number) { seen += number; }
void see(char* text) { seen += static_cast<long long>(std::strlen(text)); }

template <typename R>
R result_of(long long total) {
  if constexpr (std::is_same_v<R, int>) return static_cast<int>(total & 0xFF);
  else if constexpr (std::is_same_v<R, double>) return static_cast<double>(total) / 4;
  else if constexpr (std::is_same_v<R, char*>) {
    static std::string text;
    text = std::to_string(total);
    return total % 5 == 0 ? nullptr : text.data();  // a function may give back no text
  } else {
    return;
  }
}

template <typename R, typename... A>
R prototyped(A... args) {
  (see(args), ...);
  return result_of<R>(seen);
}

template <int Mask, int Index>
using ArgOf = std::conditional_t<((Mask >> Index) & 1) != 0, char*, int>;

template <typename R, int Count, int Mask>
sm_function prototyped_for() {
  if constexpr (Count == 0) return reinterpret_cast<sm_function>(&prototyped<R>);
  else if constexpr (Count == 1) return reinterpret_cast<sm_function>(&prototyped<R, ArgOf<Mask, 0>>);
  else if constexpr (Count == 2) return reinterpret_cast<sm_function>(&prototyped<R, ArgOf<Mask, 0>, ArgOf<Mask, 1>>);
  else return reinterpret_cast<sm_function>(&prototyped<R, ArgOf<Mask, 0>, ArgOf<Mask, 1>, ArgOf<Mask, 2>>);
}

// The function of that result type for `count` arguments whose string ones are `mask`.
template <typename R>
sm_function prototyped_function(int count, int mask) {
  static const std::array<sm_function, 15> table = {
      prototyped_for<R, 0, 0>(), prototyped_for<R, 1, 0>(), prototyped_for<R, 1, 1>(),
      prototyped_for<R, 2, 0>(), prototyped_for<R, 2, 1>(), prototyped_for<R, 2, 2>(),
      prototyped_for<R, 2, 3>(), prototyped_for<R, 3, 0>(), prototyped_for<R, 3, 1>(),
      prototyped_for<R, 3, 2>(), prototyped_for<R, 3, 3>(), prototyped_for<R, 3, 4>(),
      prototyped_for<R, 3, 5>(), prototyped_for<R, 3, 6>(), prototyped_for<R, 3, 7>(),
  };
  static constexpr int kFirst[] = {0, 1, 3, 7};
  return table[kFirst[count] + mask];
}

int key_hook(int key) { return key == 'z' ? 0 : key; }
int screen_function(char* name, int flags) { return static_cast<int>(std::strlen(name)) + flags; }
int field_function(int field, char* data, int occurrence, int flags) { return field + occurrence + flags + (data ? 1 : 0); }
int control_function(char* text) { return static_cast<int>(std::strlen(text)); }
int timer_function(int reason) { return reason == 0 && ++seen % 3 == 0 ? 'k' : 0; }

// The function a record of the type would carry, with the signature the type and the
// record's prototype and result kind imply (null when the prototype cannot be read).
sm_function function_for(int type, const char* text, std::uint8_t result_kind) {
  switch (type) {
    case SM_INSTALL_KEYCHANGE: return reinterpret_cast<sm_function>(&key_hook);
    case SM_INSTALL_SCREEN:
    case SM_INSTALL_GROUP:
    case SM_INSTALL_GRID:
    case SM_INSTALL_TABCARD:
    case SM_INSTALL_DEFAULT_SCREEN: return reinterpret_cast<sm_function>(&screen_function);
    case SM_INSTALL_FIELD: return reinterpret_cast<sm_function>(&field_function);
    case SM_INSTALL_CONTROL: return reinterpret_cast<sm_function>(&control_function);
    case SM_INSTALL_TIMER: return reinterpret_cast<sm_function>(&timer_function);
    case SM_INSTALL_PROTO: {
      const auto prototype = runtime::detail::parse_prototype(text, nullptr);
      if (!prototype || prototype->args.size() > 3) return nullptr;
      const int count = static_cast<int>(prototype->args.size());
      const int mask = runtime::detail::argument_mask(*prototype);
      switch (result_kind) {
        case SM_RESULT_INT: return prototyped_function<int>(count, mask);
        case SM_RESULT_STRING: return prototyped_function<char*>(count, mask);
        case SM_RESULT_DOUBLE: return prototyped_function<double>(count, mask);
        default: return prototyped_function<void>(count, mask);
      }
    }
    default: return reinterpret_cast<sm_function>(&control_function);
  }
}

constexpr int kTypes[] = {SM_INSTALL_KEYCHANGE, SM_INSTALL_FIELD,   SM_INSTALL_SCREEN, SM_INSTALL_CONTROL,
                          SM_INSTALL_GROUP,     SM_INSTALL_PROTO,   SM_INSTALL_TIMER,  SM_INSTALL_GRID,
                          SM_INSTALL_TABCARD,   SM_INSTALL_DEFAULT_SCREEN};
constexpr std::uint8_t kResultKinds[] = {SM_RESULT_NONE, SM_RESULT_INT, SM_RESULT_STRING, SM_RESULT_DOUBLE};

constexpr const char* kScreen = "size 30 4\nentry opened\nexit opened\nfield a 1 1 10\n";
constexpr const char* kKeys = "type az\nkey TAB\nwait-ms 5000\nkey XMIT\nidle 1\nkey EXIT\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  runtime_fuzz::begin();
  runtime_fuzz::write_app_file("table.scr", kScreen);
  if (!runtime::open_application(runtime_fuzz::app_folder())) __builtin_trap();
  seen = 0;

  const int tables = input.ConsumeIntegralInRange(1, 3);
  std::vector<std::string> texts;  // the records point into these until the next input
  texts.reserve(3 * 8);
  for (int t = 0; t < tables; ++t) {
    const int type = input.ConsumeBool() ? input.PickValueInArray(kTypes) : input.ConsumeIntegral<std::uint8_t>();
    const int records = input.ConsumeIntegralInRange(0, 8);
    std::vector<install_entry> table(static_cast<size_t>(records));
    for (auto& record : table) {
      const bool has_text = input.ConsumeIntegralInRange(0, 9) != 0;
      texts.push_back(input.ConsumeRandomLengthString(40));
      record.text = has_text ? texts.back().c_str() : nullptr;
      record.result_kind = input.ConsumeBool() ? input.PickValueInArray(kResultKinds) : input.ConsumeIntegral<std::uint8_t>();
      record.function = input.ConsumeIntegralInRange(0, 9) != 0 ? function_for(type, record.text, record.result_kind) : nullptr;
      record.language = input.ConsumeIntegralInRange(0, 9) == 0 ? input.ConsumeIntegral<std::uint8_t>() : 0;
      record.timer_interval = input.ConsumeIntegral<std::uint8_t>();
      record.arg_mask = 0xFF;
    }
    const bool counted = input.ConsumeIntegralInRange(0, 9) != 0;
    std::int32_t count = input.ConsumeIntegralInRange(0, 9) == 0 ? -1 : records;
    const int result = sm_install(type, table.empty() ? nullptr : table.data(), counted ? &count : nullptr);
    if (result != 0 && result != -1) __builtin_trap();
    if (counted && result == 0 && count < 0) __builtin_trap();
    for (const auto& record : table) {
      if (type != SM_INSTALL_PROTO || !record.text) continue;
      // An accepted prototype's mask has a bit for each string argument and none beyond.
      const auto prototype = runtime::detail::parse_prototype(record.text, nullptr);
      if (prototype && record.function && record.arg_mask != 0xFF &&
          (record.arg_mask >> prototype->args.size()) != 0)
        __builtin_trap();
    }
  }

  // The rest: procedure calls, one a line (up to a few, so that each input stays quick).
  std::string calls = input.ConsumeRemainingBytesAsString();
  size_t start = 0;
  for (int n = 0; n < 8 && start < calls.size(); ++n) {
    size_t end = calls.find('\n', start);
    if (end == std::string::npos) end = calls.size();
    (void)sm_jplcall(calls.substr(start, end - start).c_str());
    start = end + 1;
  }
  if (runtime::open_screen("table")) (void)runtime::run_keys(kKeys);
  runtime_fuzz::end();
  return 0;
}
