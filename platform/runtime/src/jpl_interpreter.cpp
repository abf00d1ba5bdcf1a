/*
 * Walks the syntax tree that the parser builds, running procedures statement by statement and
 * evaluating expressions recursively. call is the way in: it looks a name up among the program's
 * procedures, then the host's functions, then the built-ins below, and run_procedure gives each
 * call a Frame of local variables. Each statement reports how control leaves it through Flow, so
 * break, continue and return unwind nested blocks up to the loop or procedure that handles them.
 * Names not held in a frame go to the Host, which owns application variables and their
 * occurrences. Failures found here are thrown as RunError.
 */
#include "jpl_interpreter.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>

#include "stack_room.h"

namespace runtime::jpl {
namespace {

// Procedure calls deeper than this fail even when stack remains; check_stack separately bounds the
// stack, which deep expressions use without adding calls.
constexpr int kMaxCallDepth = 64;

// Consulted only after program procedures and host functions. *found is cleared for an unknown
// name so the caller can tell that case from a real result; a wrong argument count throws RunError
// at once.
Value builtin(const std::string& name, const std::vector<Value>& args, bool* found) {
  *found = true;
  // need(2, 3) rejects fewer than 2 or more than 3 arguments with a message such as "substr takes
  // 2 to 3 arguments"; equal bounds drop the range.
  auto need = [&](std::size_t low, std::size_t high) {
    if (args.size() < low || args.size() > high)
      throw RunError(name + " takes " + std::to_string(low) + (low == high ? "" : " to " + std::to_string(high)) +
                     " arguments");
  };
  if (name == "len") {
    need(1, 1);
    // Counts the bytes of the text form.
    return Value::integer(static_cast<long long>(args[0].text().size()));
  }
  if (name == "substr") {  // substr(text, first character from 1 [, length])
    need(2, 3);
    const std::string text = args[0].text();
    // Positions below 1 count as 1, so substr("hello", 0) is the whole text; a start past the end
    // gives empty text.
    const long long first = std::max(1LL, args[1].as_integer());
    if (first > static_cast<long long>(text.size())) return Value("");
    // Without a length, LLONG_MAX takes the rest, and std::string::substr trims the count to what
    // remains: substr("hello", 2, 3) gives "ell" and substr("hello", 4, 10) gives "lo".
    const long long length = args.size() == 3 ? args[2].as_integer() : LLONG_MAX;
    if (length <= 0) return Value("");
    return Value(text.substr(static_cast<std::size_t>(first - 1),
                             static_cast<std::size_t>(std::min<long long>(length, static_cast<long long>(text.size())))));
  }
  if (name == "upper" || name == "lower") {
    need(1, 1);
    std::string text = args[0].text();
    // Each byte goes through unsigned char because a negative char value is undefined input to
    // toupper and tolower.
    for (char& c : text)
      c = static_cast<char>(name == "upper" ? std::toupper(static_cast<unsigned char>(c))
                                            : std::tolower(static_cast<unsigned char>(c)));
    return Value(text);
  }
  if (name == "word") {  // word(text, n): the n-th blank-separated word, "" when there is none
    need(2, 2);
    const std::string text = args[0].text();
    long long wanted = args[1].as_integer();
    std::size_t i = 0;
    // Each pass skips blanks, then takes one word and counts wanted down: word("  a bc d", 2)
    // reaches zero on "bc". An n of 0 or less never reaches zero, so like an n past the last word
    // it gives empty text.
    while (i < text.size()) {
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      const std::size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      if (start < i && --wanted == 0) return Value(text.substr(start, i - start));
    }
    return Value("");
  }
  if (name == "int") {
    need(1, 1);
    return Value::integer(args[0].as_integer());
  }
  *found = false;
  return Value();
}

// Arithmetic switches to doubles when either side is real.
bool use_reals(const Value& a, const Value& b) {
  return a.kind() == Value::Kind::Real || b.kind() == Value::Kind::Real;
}

}  // namespace

// Per-call state: locals hold the parameters and vars declarations, and result starts as empty
// text, so a procedure that ends without return yields "".
struct Interpreter::Frame {
  const Procedure* procedure = nullptr;  // null for a call text
  std::map<std::string, Value> locals;
  Value result{""};
};

namespace {

// What the interpreter may use of the stack left to it: all but a margin (half of it, at most
// 1 MiB) that stays for the functions it calls and for reporting the error.
std::size_t stack_budget() {
  const std::size_t room = runtime::detail::stack_room();
  // With 8 MiB of room the margin is the 1 MiB cap, leaving 7 MiB; with 1 MiB of room the margin
  // is half, 512 KiB.
  return room - std::min<std::size_t>(room / 2, 1024 * 1024);
}

}  // namespace

// The floor lies budget bytes below this constructor's own frame, for a stack that grows toward
// lower addresses; it is an address on the constructing thread's stack, so the check applies to
// calls run on that thread.
Interpreter::Interpreter(const Program& program, Host& host)
    : program_(program),
      host_(host),
      stack_floor_(static_cast<const char*>(__builtin_frame_address(0)) - stack_budget()) {}

// Runs for every statement and expression, so deep nesting of either fails with a RunError before
// the stack runs out.
void Interpreter::check_stack(int line, const Frame* frame) {
  if (static_cast<const char*>(__builtin_frame_address(0)) < stack_floor_)
    fail(line, "procedures or expressions nested too deeply", frame);
}

// With a procedure frame the reason gets the prefix "name (file line N): ", the exact prefix that
// evaluate's call handling looks for; call texts and frameless evaluation throw the bare reason.
void Interpreter::fail(int line, const std::string& reason, const Frame* frame) {
  if (frame && frame->procedure)
    throw RunError(frame->procedure->name + " (" + frame->procedure->file + " line " + std::to_string(line) + "): " + reason);
  throw RunError(reason);
}

// A program procedure shadows a host function of the same name, which in turn shadows a built-in
// such as len.
Value Interpreter::call(const std::string& name, const std::vector<Value>& args) {
  if (auto it = program_.find(name); it != program_.end()) return run_procedure(*it->second, args);
  if (auto result = host_.call_function(name, args)) return *result;
  bool found = false;
  Value result = builtin(name, args, &found);
  if (!found) throw RunError("Procedure not found: " + name);
  return result;
}

Value Interpreter::call_text(const Expr& call_expr) {
  std::vector<Value> args;
  // Arguments are evaluated with no frame, so any variable in them is read from the host and
  // failures carry no procedure prefix.
  for (const auto& arg : call_expr.args) args.push_back(evaluate(*arg, nullptr));
  return call(call_expr.name, args);
}

Value Interpreter::run_procedure(const Procedure& procedure, const std::vector<Value>& args) {
  // Extra arguments fail; missing ones become empty text below.
  if (args.size() > procedure.parameters.size())
    throw RunError(procedure.name + " takes " + std::to_string(procedure.parameters.size()) + " arguments, got " +
                   std::to_string(args.size()));
  if (depth_ >= kMaxCallDepth) throw RunError(procedure.name + ": procedure calls nested too deeply");
  // The guard raises depth_ for the body and lowers it when the call ends, also when a RunError
  // passes through, so a failed call leaves the count as it was.
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(depth_);

  Frame frame;
  frame.procedure = &procedure;
  // Missing arguments arrive as empty text.
  for (std::size_t i = 0; i < procedure.parameters.size(); ++i)
    frame.locals[procedure.parameters[i]] = i < args.size() ? args[i] : Value("");
  // The body's Flow is dropped: however it ended, the caller gets frame.result.
  execute(procedure.body, frame);
  return frame.result;
}

Interpreter::Flow Interpreter::execute(const Block& block, Frame& frame) {
  // Stops at the first statement whose Flow is not Normal and passes that Flow up to the enclosing
  // loop or procedure.
  for (const auto& stmt : block) {
    const Flow flow = execute(*stmt, frame);
    if (flow != Flow::Normal) return flow;
    // An exit ends every procedure that is running.
    if (host_.exit_requested()) return Flow::Return;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::execute(const Stmt& stmt, Frame& frame) {
  check_stack(stmt.line, &frame);
  using K = Stmt::Kind;
  switch (stmt.kind) {
    case K::Vars:
      // A name declared without a value starts as empty text; declaring it again overwrites the
      // current value.
      for (const auto& declaration : stmt.declarations)
        frame.locals[declaration.name] = declaration.initial ? evaluate(*declaration.initial, &frame) : Value("");
      return Flow::Normal;
    case K::Global:
      for (const auto& declaration : stmt.declarations) {
        // A name cannot be both local and global in one frame, since reads and writes look at
        // locals first and the global could not be reached.
        if (frame.locals.count(declaration.name)) fail(stmt.line, declaration.name + " is a local variable", &frame);
        host_.declare_variable(declaration.name);
        if (declaration.initial) {
          std::string error;
          // The initial value is stored as text in occurrence 1; a host refusal becomes a failure
          // with this statement's location.
          if (!host_.write_variable(declaration.name, 1, evaluate(*declaration.initial, &frame).text(), &error))
            fail(stmt.line, error, &frame);
        }
      }
      return Flow::Normal;
    case K::Assign:
      assign(stmt.target, evaluate(*stmt.value, &frame), &frame, stmt.line);
      return Flow::Normal;
    case K::If:
      // Only the first true branch runs; when none is true, otherwise runs, and an empty otherwise
      // does nothing.
      for (const auto& [condition, body] : stmt.branches)
        if (evaluate(*condition, &frame).truthy()) return execute(body, frame);
      return execute(stmt.otherwise, frame);
    case K::While:
      // Continue needs no case: it ends the body early and the condition is tested again. Break
      // leaves only this loop, while Return passes on to end the procedure.
      while (evaluate(*stmt.branches[0].first, &frame).truthy()) {
        const Flow flow = execute(stmt.branches[0].second, frame);
        if (flow == Flow::Break) break;
        if (flow == Flow::Return) return flow;
        // Checked after each pass too, so the loop stops once an exit is requested even when the
        // body returns Continue, which skips the check in execute(Block).
        if (host_.exit_requested()) return Flow::Return;
      }
      return Flow::Normal;
    case K::Break:
      return Flow::Break;
    case K::Continue:
      return Flow::Continue;
    case K::Return:
      frame.result = stmt.value ? evaluate(*stmt.value, &frame) : Value("");
      return Flow::Return;
    case K::Call:
      // The value of a call statement is discarded.
      evaluate(*stmt.value, &frame);
      return Flow::Normal;
    case K::Print:
      host_.print(evaluate(*stmt.value, &frame).text());
      return Flow::Normal;
    case K::Message:
      host_.message(evaluate(*stmt.value, &frame).text());
      return Flow::Normal;
    case K::ErrorMessage:
      host_.error_message(evaluate(*stmt.value, &frame).text());
      return Flow::Normal;
    case K::OpenScreen:
      host_.open_screen(evaluate(*stmt.value, &frame).text());
      return Flow::Normal;
    case K::OpenWindow:
      host_.open_window(evaluate(*stmt.value, &frame).text());
      return Flow::Normal;
    case K::CloseWindow:
      host_.close_window();
      return Flow::Normal;
    case K::Receive: {
      const auto items = host_.bundle_items(evaluate(*stmt.value, &frame).text());
      // Items pair with targets by position: extra items are ignored and targets beyond the last
      // item get empty text.
      for (std::size_t i = 0; i < stmt.targets.size(); ++i)
        assign(stmt.targets[i], Value(i < items.size() ? items[i] : std::string()), &frame, stmt.line);
      return Flow::Normal;
    }
    case K::Exit: {
      // Without a value the code is 0; codes beyond int are clamped, so 5000000000 becomes
      // INT_MAX. Returning ends only this procedure; callers stop at their next exit_requested
      // check.
      const long long code = stmt.value ? evaluate(*stmt.value, &frame).as_integer() : 0;
      host_.exit_application(static_cast<int>(std::clamp<long long>(code, INT_MIN, INT_MAX)));
      return Flow::Return;
    }
  }
  return Flow::Normal;
}

int Interpreter::occurrence_of(const Expr& expr, Frame* frame) {
  const long long occurrence = evaluate(expr, frame).as_integer();
  // Occurrences count from 1; 0, negatives and values above INT_MAX fail rather than being
  // narrowed to int.
  if (occurrence < 1 || occurrence > INT_MAX) fail(expr.line, "occurrence " + std::to_string(occurrence) + " is out of range", frame);
  return static_cast<int>(occurrence);
}

void Interpreter::assign(const Target& target, const Value& value, Frame* frame, int line) {
  // A local of that name wins over the host's variable, and a subscript on a local fails because a
  // local holds one value.
  if (frame && frame->locals.count(target.name)) {
    if (target.occurrence) fail(line, "local variable " + target.name + " has no occurrences", frame);
    frame->locals[target.name] = value;
    return;
  }
  // Without a subscript the write goes to occurrence 1; the host receives the value's text form.
  const int occurrence = target.occurrence ? occurrence_of(*target.occurrence, frame) : 1;
  std::string error;
  if (!host_.write_variable(target.name, occurrence, value.text(), &error)) fail(line, error, frame);
}

Value Interpreter::evaluate(const Expr& expr, Frame* frame) {
  check_stack(expr.line, frame);
  switch (expr.kind) {
    case Expr::Kind::Literal:
      return expr.literal;
    case Expr::Kind::Variable: {
      if (frame) {
        // Locals first, then the host's occurrence 1; fail does not return, so this case never
        // falls into the next.
        if (auto it = frame->locals.find(expr.name); it != frame->locals.end()) return it->second;
      }
      if (auto text = host_.read_variable(expr.name, 1)) return Value(*text);
      fail(expr.line, "unknown variable " + expr.name, frame);
    }
    case Expr::Kind::Occurrence: {
      // Subscripted reads never skip a local to reach the host variable of the same name: that is
      // an error.
      if (frame && frame->locals.count(expr.name)) fail(expr.line, "local variable " + expr.name + " has no occurrences", frame);
      const int occurrence = occurrence_of(*expr.args[0], frame);
      if (auto text = host_.read_variable(expr.name, occurrence)) return Value(*text);
      fail(expr.line, "unknown variable " + expr.name, frame);
    }
    case Expr::Kind::Call: {
      std::vector<Value> args;
      for (const auto& arg : expr.args) args.push_back(evaluate(*arg, frame));
      try {
        return call(expr.name, args);
      } catch (const RunError& e) {
        // The innermost procedure already named itself; add where it was called from.
        if (frame && frame->procedure && std::string(e.what()).rfind(frame->procedure->name + " (", 0) != 0)
          fail(expr.line, e.what(), frame);
        throw;
      }
    }
    case Expr::Kind::Unary: {
      const Value operand = evaluate(*expr.args[0], frame);
      // not yields integer 1 or 0; minus is the only other unary operator the parser builds.
      if (expr.name == "not") return Value::integer(operand.truthy() ? 0 : 1);
      if (operand.kind() == Value::Kind::Real) return Value::real(-operand.as_real());
      const long long number = operand.as_integer();
      // -LLONG_MIN does not fit in long long, so it fails instead of wrapping.
      if (number == LLONG_MIN) fail(expr.line, "integer overflow", frame);
      return Value::integer(-number);
    }
    case Expr::Kind::Binary:
      return evaluate_binary(expr, frame);
  }
  return Value();
}

Value Interpreter::evaluate_binary(const Expr& expr, Frame* frame) {
  const std::string& op = expr.name;
  if (op == "and" || op == "or") {
    // The right side is evaluated only when the left does not settle the result, and the result is
    // always integer 1 or 0, never an operand's own value.
    const bool left = evaluate(*expr.args[0], frame).truthy();
    if (op == "and" && !left) return Value::integer(0);
    if (op == "or" && left) return Value::integer(1);
    return Value::integer(evaluate(*expr.args[1], frame).truthy() ? 1 : 0);
  }
  const Value a = evaluate(*expr.args[0], frame);
  const Value b = evaluate(*expr.args[1], frame);
  // Joins the text forms, whatever kinds the operands have.
  if (op == "&") return Value(a.text() + b.text());
  if (op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=") {
    int order;
    // Two values that both look numeric compare as numbers; any other pair compares byte by byte
    // through std::string::compare.
    if (a.looks_numeric() && b.looks_numeric()) {
      const double x = a.as_real(), y = b.as_real();
      // Two values that are neither text nor real compare as long long, since doubles lose
      // exactness above 2^53: 9007199254740993 and 9007199254740992 would be equal as doubles.
      // Numeric-looking text and reals go through doubles.
      if (!use_reals(a, b) && a.kind() != Value::Kind::Text && b.kind() != Value::Kind::Text) {
        const long long i = a.as_integer(), j = b.as_integer();
        order = i < j ? -1 : i > j ? 1 : 0;
      } else {
        order = x < y ? -1 : x > y ? 1 : 0;
      }
    } else {
      const int c = a.text().compare(b.text());
      order = c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    bool result = false;
    if (op == "==") result = order == 0;
    else if (op == "!=") result = order != 0;
    else if (op == "<") result = order < 0;
    else if (op == ">") result = order > 0;
    else if (op == "<=") result = order <= 0;
    else result = order >= 0;
    return Value::integer(result ? 1 : 0);
  }
  // A real on either side gives a real; a zero divisor fails for / and %, and % fails for reals
  // even with a nonzero divisor.
  if (use_reals(a, b)) {
    const double x = a.as_real(), y = b.as_real();
    if (op == "+") return Value::real(x + y);
    if (op == "-") return Value::real(x - y);
    if (op == "*") return Value::real(x * y);
    if (y == 0) fail(expr.line, "division by zero", frame);
    if (op == "/") return Value::real(x / y);
    fail(expr.line, "% needs integers", frame);
  }
  const long long x = a.as_integer(), y = b.as_integer();
  long long result = 0;
  bool overflow = false;
  // The overflow builtins report whether the true result fits instead of letting it wrap.
  if (op == "+") overflow = __builtin_add_overflow(x, y, &result);
  else if (op == "-") overflow = __builtin_sub_overflow(x, y, &result);
  else if (op == "*") overflow = __builtin_mul_overflow(x, y, &result);
  else {
    if (y == 0) fail(expr.line, "division by zero", frame);
    // LLONG_MIN / -1 and LLONG_MIN % -1 have no long long result, so both count as overflow.
    // Division truncates toward zero: -7 / 2 is -3 and -7 % 2 is -1.
    if (x == LLONG_MIN && y == -1) overflow = true;
    else result = op == "/" ? x / y : x % y;
  }
  if (overflow) fail(expr.line, "integer overflow", frame);
  return Value::integer(result);
}

}  // namespace runtime::jpl
