// The procedure language's view of the runtime: variables and fields, installed functions,
// the runtime's own functions, screens, messages and bundles.
#include <algorithm>
#include <climits>
#include <ctime>

#include "display.h"
#include "jpl_interpreter.h"
#include "jpl_parser.h"
#include "message_catalog.h"
#include "procedures.h"
#include "runtime_state.h"
#include "screens.h"
#include "trace.h"
#include "typed_call.h"

namespace runtime::detail {
namespace {

// Narrows a procedure-language value to int for an installed function. An out-of-range value
// throws a RunError naming the function and its 1-based argument; e.g. 3000000000 as index 0 to
// "f" gives "f: argument 1 is out of range".
int to_int_argument(const jpl::Value& value, const std::string& function, std::size_t index) {
  const long long number = value.as_integer();
  if (number < INT_MIN || number > INT_MAX)
    throw jpl::RunError(function + ": argument " + std::to_string(index + 1) + " is out of range");
  return static_cast<int>(number);
}

// The jpl::Host the interpreter uses to reach the runtime's shared state; host() hands out one
// instance to every interpreter.
class RuntimeHost : public jpl::Host {
 public:
  // nullopt marks a name the variable store does not know; an existing name yields its text at
  // that occurrence.
  std::optional<std::string> read_variable(const std::string& name, int occurrence) override {
    RuntimeState& s = state();
    if (!s.variables.exists(name)) return std::nullopt;
    return s.variables.get(name, occurrence);
  }

  // Fails only when the store rejects the occurrence, leaving an error that names the occurrence
  // and the variable.
  bool write_variable(const std::string& name, int occurrence, const std::string& text, std::string* error) override {
    if (state().variables.set(name, occurrence, text)) return true;
    *error = "occurrence " + std::to_string(occurrence) + " of " + name + " is out of range";
    return false;
  }

  void declare_variable(const std::string& name) override { state().variables.mark_global(name); }

  // Lookup order is prototyped installed functions, then control functions, then the runtime's own
  // functions. A control function receives every argument's text joined without separators, e.g.
  // ("ab", 12) becomes "ab12", and its int result comes back as an integer value.
  std::optional<jpl::Value> call_function(const std::string& name, const std::vector<jpl::Value>& args) override {
    RuntimeState& s = state();
    if (const InstalledFunction* function = s.installs.prototyped(name)) return call_prototyped(*function, args);
    if (const NamedFunction* control = s.installs.named(SM_INSTALL_CONTROL, name)) {
      std::string text;
      for (const auto& arg : args) text += arg.text();
      return jpl::Value::integer(reinterpret_cast<int (*)(char*)>(control->function)(text.data()));
    }
    return runtime_function(name, args);
  }

  void print(const std::string& text) override { print_line(text); }
  void message(const std::string& text) override { show_message(text); }
  void error_message(const std::string& text) override { show_error(text); }
  void open_screen(const std::string& name) override { open_base_screen(name); }
  void open_window(const std::string& text) override { open_window_by_text(text); }
  void close_window() override { close_current_window(); }

  std::vector<std::string> bundle_items(const std::string& name) override {
    const auto* items = state().bundles.items(name);
    return items ? *items : std::vector<std::string>{};
  }

  void exit_application(int code) override { request_exit(code); }
  bool exit_requested() override { return state().exit_requested; }

 private:
  // The argument count must match the prototype exactly. String parameters take the value's text,
  // and every other type is narrowed to int. The result variant is read as int, string, then
  // double, and anything else becomes an empty string.
  static jpl::Value call_prototyped(const InstalledFunction& function, const std::vector<jpl::Value>& args) {
    const auto& types = function.prototype.args;
    if (args.size() != types.size())
      throw jpl::RunError(function.prototype.name + " takes " + std::to_string(types.size()) + " arguments, got " +
                          std::to_string(args.size()));
    std::vector<CallArgument> call_args;
    for (std::size_t i = 0; i < args.size(); ++i) {
      CallArgument arg;
      arg.type = types[i];
      if (types[i] == ArgType::String)
        arg.text = args[i].text();
      else
        arg.number = to_int_argument(args[i], function.prototype.name, i);
      call_args.push_back(std::move(arg));
    }
    const CallResult result = call_installed(function, std::move(call_args));
    if (auto* number = std::get_if<int>(&result)) return jpl::Value::integer(*number);
    if (auto* text = std::get_if<std::string>(&result)) return jpl::Value(*text);
    if (auto* real = std::get_if<double>(&result)) return jpl::Value::real(*real);
    return jpl::Value("");
  }

  // The runtime's own functions.
  static std::optional<jpl::Value> runtime_function(const std::string& name, const std::vector<jpl::Value>& args) {
    RuntimeState& s = state();
    // Throws unless exactly count arguments were passed; every branch below checks this before
    // reading args.
    auto need = [&](std::size_t count) {
      if (args.size() != count) throw jpl::RunError(name + " takes " + std::to_string(count) + " arguments");
    };
    if (name == "window_handle") {  // the current screen's window
      need(0);
      const OpenWindow* window = s.windows.current();
      // 0 stands for no open window.
      return jpl::Value::integer(window ? window->handle : 0);
    }
    if (name == "current_screen") {
      need(0);
      const OpenWindow* window = s.windows.current();
      return jpl::Value(window ? window->screen->name : "");
    }
    if (name == "current_widget") {
      need(0);
      return jpl::Value(current_widget_name());
    }
    if (name == "occurrences") {  // number of occurrences a field or variable holds
      need(1);
      return jpl::Value::integer(s.variables.occurrences(args[0].text()));
    }
    if (name == "msgtext") {
      need(1);
      // The argument is narrowed with the same range check as installed-function arguments.
      return jpl::Value(s.messages.text(static_cast<int>(to_int_argument(args[0], name, 0))));
    }
    if (name == "current_year") {  // the clock's year in UTC
      need(0);
      const std::time_t now = std::time(nullptr);
      std::tm parts{};
      // gmtime_r fills the UTC broken-down time, and tm_year counts from 1900, so 124 gives 2024.
      gmtime_r(&now, &parts);
      return jpl::Value::integer(parts.tm_year + 1900);
    }
    if (name == "bundle_count") {
      need(1);
      const auto* items = s.bundles.items(args[0].text());
      // An unknown bundle counts as 0 items.
      return jpl::Value::integer(items ? static_cast<long long>(items->size()) : 0);
    }
    // Names this host does not know come back as nullopt instead of throwing.
    return std::nullopt;
  }
};

// A function-local static, created on first use and shared by every interpreter below.
RuntimeHost& host() {
  static RuntimeHost instance;
  return instance;
}

// Errors beginning "Procedure not found: " (21 characters) are reshown with the not-found message
// and just the name, e.g. "Procedure not found: save" gives "save". Every other error is shown
// whole as a procedure error.
void show_run_error(const std::string& what) {
  if (what.rfind("Procedure not found: ", 0) == 0)
    show_error(message_with(kMsgProcedureNotFound, what.substr(21)));
  else
    show_error(message_with(kMsgProcedureError, what));
}

}  // namespace

// The call is traced before parsing. A parse error shows the text with the reason and returns -1,
// and so does a run error. A result outside int is clamped, so 5000000000 becomes INT_MAX.
int run_call_text(const std::string& text) {
  trace("jplcall", text);
  std::string error;
  jpl::ExprPtr call = jpl::parse_call_text(text, &error);
  if (!call) {
    show_error(message_with(kMsgProcedureError, "\"" + text + "\": " + error));
    return -1;
  }
  try {
    // Each call builds a fresh interpreter over the loaded program, with the shared host.
    jpl::Interpreter interpreter(state().app.program, host());
    const long long result = interpreter.call_text(*call).as_integer();
    return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
  } catch (const jpl::RunError& e) {
    show_run_error(e.what());
    return -1;
  }
}

bool call_by_name(const std::string& name, const std::vector<jpl::Value>& args) {
  try {
    jpl::Interpreter interpreter(state().app.program, host());
    std::vector<jpl::Value> passed = args;
    // Arguments beyond the procedure's declared parameters are dropped; e.g. two arguments to a
    // one-parameter procedure pass only the first. Missing ones are not padded. Names not in the
    // program keep every argument.
    if (auto it = state().app.program.find(name); it != state().app.program.end())
      passed.resize(std::min(passed.size(), it->second->parameters.size()));
    interpreter.call(name, passed);
    return true;
  } catch (const jpl::RunError& e) {
    show_run_error(e.what());
    return false;
  }
}

bool procedure_exists(const std::string& name) { return state().app.program.count(name) != 0; }

// Only the first request counts: later calls keep the first code and add no trace line.
void request_exit(int code) {
  RuntimeState& s = state();
  if (s.exit_requested) return;
  s.exit_requested = true;
  s.exit_code = code;
  trace("exit", std::to_string(code));
}

}  // namespace runtime::detail
