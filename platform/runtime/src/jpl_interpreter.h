// Runs procedures. Everything outside the procedures themselves (application variables and
// fields, installed functions, screens, messages, bundles) is reached through a Host, so the
// language knows nothing of the screen runtime around it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "jpl_ast.h"

namespace runtime::jpl {

// A procedure failed; the message names the procedure and line.
struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Host {
 public:
  virtual ~Host() = default;
  // Application variables and fields. read: nullopt when there is no such variable.
  virtual std::optional<std::string> read_variable(const std::string& name, int occurrence) = 0;
  // False with the reason in *error when the value cannot be stored.
  virtual bool write_variable(const std::string& name, int occurrence, const std::string& text, std::string* error) = 0;
  virtual void declare_variable(const std::string& name) = 0;
  // A function outside the program (installed functions, the runtime's own). nullopt when the
  // name is unknown; throws RunError for a bad call.
  virtual std::optional<Value> call_function(const std::string& name, const std::vector<Value>& args) = 0;
  virtual void print(const std::string& text) = 0;
  virtual void message(const std::string& text) = 0;
  virtual void error_message(const std::string& text) = 0;
  virtual void open_screen(const std::string& name) = 0;
  virtual void open_window(const std::string& text) = 0;
  virtual void close_window() = 0;
  virtual std::vector<std::string> bundle_items(const std::string& name) = 0;
  virtual void exit_application(int code) = 0;
  virtual bool exit_requested() = 0;
};

class Interpreter {
 public:
  // Procedures and expressions may nest until the stack left to the caller is nearly used.
  Interpreter(const Program& program, Host& host);

  bool has_procedure(const std::string& name) const { return program_.count(name) != 0; }
  // Calls a procedure, an installed function or a built-in by name; throws RunError.
  Value call(const std::string& name, const std::vector<Value>& args);
  // Evaluates a call text's expression (from parse_call_text) with no local variables.
  Value call_text(const Expr& call);

 private:
  struct Frame;
  enum class Flow { Normal, Break, Continue, Return };

  Value run_procedure(const Procedure& procedure, const std::vector<Value>& args);
  Flow execute(const Block& block, Frame& frame);
  Flow execute(const Stmt& stmt, Frame& frame);
  Value evaluate(const Expr& expr, Frame* frame);
  Value evaluate_binary(const Expr& expr, Frame* frame);
  int occurrence_of(const Expr& expr, Frame* frame);
  void assign(const Target& target, const Value& value, Frame* frame, int line);
  [[noreturn]] void fail(int line, const std::string& reason, const Frame* frame);
  // Fails when the walk has come down to the stack floor.
  void check_stack(int line, const Frame* frame);

  const Program& program_;
  Host& host_;
  int depth_ = 0;
  const char* stack_floor_ = nullptr;
};

}  // namespace runtime::jpl
