/*
 * Builds the syntax tree from tokens by recursive descent: parse_file reads proc ... end
 * definitions into a Program, and parse_call_only reads one call standing alone. Expression levels
 * run from loosest to tightest as or, and, not, a single comparison, &, + and -, * / and %, unary
 * minus and primary values, each loop building left-associative Binary nodes. Failures are thrown
 * as ParseError with the current token's line and turned into error text by parse_procedures and
 * parse_call_text. Depth counters and tree heights bound the recursion so deep input ends with an
 * error.
 */
#include "jpl_parser.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "jpl_lexer.h"

namespace runtime::jpl {
namespace {

// Reserved words are never accepted as procedure, parameter or variable names, nor as values.
const std::set<std::string>& keywords() {
  static const std::set<std::string> words = {"proc",  "end",      "vars",   "global", "if",  "elseif", "else",
                                              "while", "continue", "return", "break",  "and", "or",     "not"};
  return words;
}

// Words that begin a statement only where a statement begins: elsewhere they are names, so a
// parameter may be called "screen".
const std::set<std::string>& statement_words() {
  static const std::set<std::string> words = {"call", "print", "msg",     "emsg", "screen",
                                              "window", "close", "receive", "exit"};
  return words;
}

// Carries the line of the token being looked at when parsing stopped.
struct ParseError : std::runtime_error {
  ParseError(int line, const std::string& reason) : std::runtime_error(reason), line(line) {}
  int line;
};

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  // Each definition is "proc name", optional parenthesised parameters, the end of the line, a body
  // and "end"; "proc main" and "proc main()" both take no parameters. A procedure name repeated
  // within the file fails here.
  void parse_file(const std::string& file, Program* out) {
    skip_blank_lines();
    while (!at(Token::Kind::EndOfText)) {
      if (!is_word("proc")) fail("expected 'proc'");
      auto procedure = std::make_shared<Procedure>();
      procedure->file = file;
      procedure->line = peek().line;
      next();
      procedure->name = expect_name("a procedure name");
      if (accept_symbol("(")) {
        if (!accept_symbol(")")) {
          do {
            const std::string parameter = expect_name("a parameter name");
            for (const auto& existing : procedure->parameters)
              if (existing == parameter) fail("parameter " + parameter + " is named twice");
            procedure->parameters.push_back(parameter);
          } while (accept_symbol(","));
          expect_symbol(")");
        }
      }
      end_of_statement();
      procedure->body = parse_block();
      expect_word("end");
      end_of_statement();
      if (out->count(procedure->name)) fail("procedure " + procedure->name + " is defined twice");
      (*out)[procedure->name] = procedure;
      skip_blank_lines();
    }
  }

  // Accepts "name(args)" or a bare "name", the latter turned into a Call with no arguments; a
  // subscript, an operator after the call or anything else on the text fails, so "f(1) + 2" is
  // refused.
  ExprPtr parse_call_only() {
    skip_blank_lines();
    if (!at(Token::Kind::Name) || keywords().count(peek().text)) fail("expected a procedure name");
    ExprPtr call = parse_expression();
    if (call->kind != Expr::Kind::Call && call->kind != Expr::Kind::Variable) fail("expected a procedure call");
    skip_blank_lines();
    if (!at(Token::Kind::EndOfText)) fail("text after the call");
    if (call->kind == Expr::Kind::Variable) call->kind = Expr::Kind::Call;
    return call;
  }

  [[noreturn]] void fail(const std::string& reason) { throw ParseError(peek().line, reason); }

 private:
  // Bounds the parser's own recursion through parse_expression, which parentheses, arguments and
  // subscripts enter, and through prefix not and minus; parentheses add no tree node, so height
  // alone would not bound "((((1))))".
  static constexpr int kMaxDepth = 100;
  // Levels of one expression's tree, and blocks inside blocks: the interpreter walks both
  // recursively, so a long chain of operators ("1+1+...") or of nested ifs must end here
  // with an error rather than in a stack overflow when it runs or is freed.
  static constexpr int kMaxHeight = 1000;
  static constexpr int kMaxBlocks = 100;

  const Token& peek(std::size_t ahead = 0) const {
    // Past the end this returns the last token, the EndOfText that tokenize always appends, so
    // lookahead never reads out of range.
    const std::size_t index = std::min(pos_ + ahead, tokens_.size() - 1);
    return tokens_[index];
  }
  void next() {
    // Stays on the last token rather than moving past it.
    if (pos_ + 1 < tokens_.size()) ++pos_;
  }
  bool at(Token::Kind kind) const { return peek().kind == kind; }
  bool is_word(const char* word, std::size_t ahead = 0) const {
    return peek(ahead).kind == Token::Kind::Name && peek(ahead).text == word;
  }
  bool is_symbol(const char* symbol, std::size_t ahead = 0) const {
    return peek(ahead).kind == Token::Kind::Symbol && peek(ahead).text == symbol;
  }
  bool at_end_of_line(std::size_t ahead) const { return peek(ahead).kind == Token::Kind::EndOfLine; }
  bool accept_symbol(const char* symbol) {
    if (!is_symbol(symbol)) return false;
    next();
    return true;
  }
  void expect_symbol(const char* symbol) {
    if (!accept_symbol(symbol)) fail(std::string("expected '") + symbol + "'");
  }
  void expect_word(const char* word) {
    if (!is_word(word)) fail(std::string("expected '") + word + "'");
    next();
  }
  std::string expect_name(const char* what) {
    if (!at(Token::Kind::Name) || keywords().count(peek().text)) fail(std::string("expected ") + what);
    std::string name = peek().text;
    next();
    return name;
  }
  void skip_blank_lines() {
    while (at(Token::Kind::EndOfLine)) next();
  }
  // Skipping blank lines here lets any number of them separate statements.
  void end_of_statement() {
    if (!at(Token::Kind::EndOfLine)) fail("expected the end of the line");
    skip_blank_lines();
  }

  // Statements up to "end", "else" or "elseif" (not consumed).
  Block parse_block() {
    // blocks_ counts open blocks across nested ifs and whiles; the 101st level fails.
    if (++blocks_ > kMaxBlocks) fail("blocks nested too deeply");
    Block block;
    skip_blank_lines();
    while (!is_word("end") && !is_word("else") && !is_word("elseif")) {
      // Running out of tokens inside a block means an end is missing.
      if (at(Token::Kind::EndOfText)) fail("expected 'end'");
      block.push_back(parse_statement());
    }
    --blocks_;
    return block;
  }

  Target parse_target() {
    Target target;
    target.name = expect_name("a variable name");
    if (accept_symbol("[")) {
      target.occurrence = parse_expression();
      expect_symbol("]");
    }
    return target;
  }

  std::vector<Declaration> parse_declarations() {
    std::vector<Declaration> declarations;
    // Each name may carry its own initial value: "vars a, b = 2, c".
    do {
      Declaration declaration;
      declaration.name = expect_name("a variable name");
      if (accept_symbol("=")) declaration.initial = parse_expression();
      declarations.push_back(std::move(declaration));
    } while (accept_symbol(","));
    return declarations;
  }

  std::unique_ptr<Stmt> parse_statement() {
    auto stmt = std::make_unique<Stmt>();
    stmt->line = peek().line;
    if (!at(Token::Kind::Name)) fail("expected a statement");
    std::string word = peek().text;
    // "screen = 1" assigns to a variable called screen.
    if (statement_words().count(word) && (is_symbol("=", 1) || is_symbol("[", 1))) word.clear();
    using K = Stmt::Kind;
    // Shared by statements made of one word and one expression; with optional set, a line that
    // ends right after the word leaves value null, as in a bare return or exit.
    auto simple_value = [&](K kind, bool optional) {
      next();
      stmt->kind = kind;
      if (!(optional && at(Token::Kind::EndOfLine))) stmt->value = parse_expression();
    };
    if (word == "vars" || word == "global") {
      next();
      stmt->kind = word == "vars" ? K::Vars : K::Global;
      stmt->declarations = parse_declarations();
    } else if (word == "if") {
      stmt->kind = K::If;
      next();
      ExprPtr condition = parse_expression();
      end_of_statement();
      stmt->branches.emplace_back(std::move(condition), parse_block());
      while (is_word("elseif")) {
        next();
        ExprPtr more = parse_expression();
        end_of_statement();
        stmt->branches.emplace_back(std::move(more), parse_block());
      }
      if (is_word("else")) {
        next();
        end_of_statement();
        stmt->otherwise = parse_block();
      }
      expect_word("end");
    } else if (word == "while") {
      stmt->kind = K::While;
      next();
      ExprPtr condition = parse_expression();
      end_of_statement();
      stmt->branches.emplace_back(std::move(condition), parse_block());
      expect_word("end");
    } else if (word == "close" && !at_end_of_line(1)) {
      fail("close takes nothing");
    } else if (word == "break" || word == "continue" || word == "close") {
      next();
      stmt->kind = word == "break" ? K::Break : word == "continue" ? K::Continue : K::CloseWindow;
    } else if (word == "return") {
      simple_value(K::Return, true);
    } else if (word == "exit") {
      simple_value(K::Exit, true);
    } else if (word == "print") {
      simple_value(K::Print, false);
    } else if (word == "msg") {
      simple_value(K::Message, false);
    } else if (word == "emsg") {
      simple_value(K::ErrorMessage, false);
    } else if (word == "screen") {
      simple_value(K::OpenScreen, false);
    } else if (word == "window") {
      simple_value(K::OpenWindow, false);
    } else if (word == "receive") {
      // receive bundle "name" data a, b[2], c
      next();
      stmt->kind = K::Receive;
      // bundle and data are matched as plain names, not reserved words, so they remain usable as
      // variable names elsewhere.
      if (!(at(Token::Kind::Name) && peek().text == "bundle")) fail("expected 'bundle'");
      next();
      stmt->value = parse_expression();
      if (!(at(Token::Kind::Name) && peek().text == "data")) fail("expected 'data'");
      next();
      do stmt->targets.push_back(parse_target());
      while (accept_symbol(","));
    } else if (word == "call") {
      next();
      stmt->kind = K::Call;
      stmt->value = parse_call_expression();
    } else if (keywords().count(word)) {
      fail("unexpected '" + word + "'");
    } else if (is_symbol("(", 1)) {
      stmt->kind = K::Call;
      stmt->value = parse_call_expression();
    } else {
      // Anything else is an assignment, such as "x = 1" or "x[2] = 1".
      stmt->kind = K::Assign;
      stmt->target = parse_target();
      expect_symbol("=");
      stmt->value = parse_expression();
    }
    end_of_statement();
    return stmt;
  }

  ExprPtr parse_call_expression() {
    const int line = peek().line;
    const std::string name = expect_name("a procedure name");
    // The parentheses are required, so "call f" fails.
    if (!is_symbol("(")) fail("expected '(' after " + name);
    return parse_call_arguments(name, line);
  }

  ExprPtr parse_call_arguments(const std::string& name, int line) {
    auto call = make(Expr::Kind::Call, line);
    call->name = name;
    expect_symbol("(");
    if (!accept_symbol(")")) {
      do call->args.push_back(parse_expression());
      while (accept_symbol(","));
      expect_symbol(")");
    }
    return measured(std::move(call));
  }

  // The expression with the height of its tree worked out from its operands'.
  ExprPtr measured(ExprPtr expr) {
    // Height is one more than the tallest operand: in "1+1+1" the literals have height 1, the
    // inner + 2 and the outer + 3, so a chain of n operators has height n + 1 and 1000 operators
    // fail.
    for (const auto& arg : expr->args) expr->height = std::max(expr->height, arg->height + 1);
    if (expr->height > kMaxHeight) fail("expression too long or nested too deeply");
    return expr;
  }

  static ExprPtr make(Expr::Kind kind, int line) {
    auto expr = std::make_unique<Expr>();
    expr->kind = kind;
    expr->line = line;
    return expr;
  }

  ExprPtr binary(std::string op, ExprPtr left, ExprPtr right) {
    auto expr = make(Expr::Kind::Binary, left->line);
    expr->name = std::move(op);
    expr->args.push_back(std::move(left));
    expr->args.push_back(std::move(right));
    return measured(std::move(expr));
  }

  ExprPtr parse_expression() {
    if (++depth_ > kMaxDepth) fail("expression nested too deeply");
    ExprPtr expr = parse_or();
    --depth_;
    return expr;
  }

  ExprPtr parse_or() {
    ExprPtr left = parse_and();
    while (is_word("or")) {
      next();
      left = binary("or", std::move(left), parse_and());
    }
    return left;
  }

  ExprPtr parse_and() {
    ExprPtr left = parse_not();
    while (is_word("and")) {
      next();
      left = binary("and", std::move(left), parse_not());
    }
    return left;
  }

  ExprPtr parse_not() {
    // not binds looser than comparisons, so "not a == b" means not (a == b); it may repeat, as in
    // "not not x".
    if (is_word("not")) {
      const int line = peek().line;
      next();
      if (++depth_ > kMaxDepth) fail("expression nested too deeply");
      auto expr = make(Expr::Kind::Unary, line);
      expr->name = "not";
      expr->args.push_back(parse_not());
      --depth_;
      return measured(std::move(expr));
    }
    return parse_comparison();
  }

  ExprPtr parse_comparison() {
    ExprPtr left = parse_concat();
    static const char* const kOperators[] = {"==", "!=", "<>", "<=", ">=", "<", ">"};
    // One comparison per level: after "a < b" a further "<" is left unconsumed, so the line fails
    // where the next token is checked. "<>" is stored as "!=" so the interpreter sees one
    // spelling.
    for (const char* op : kOperators) {
      if (is_symbol(op)) {
        next();
        std::string name = op;
        if (name == "<>") name = "!=";
        return binary(name, std::move(left), parse_concat());
      }
    }
    return left;
  }

  // Concatenation binds looser than arithmetic: "a & 1 + 2" joins a with 3.
  ExprPtr parse_concat() {
    ExprPtr left = parse_additive();
    while (is_symbol("&")) {
      next();
      left = binary("&", std::move(left), parse_additive());
    }
    return left;
  }

  // Left-associative: "10 - 3 - 2" builds (10 - 3) - 2, which is 5.
  ExprPtr parse_additive() {
    ExprPtr left = parse_multiplicative();
    while (is_symbol("+") || is_symbol("-")) {
      std::string op = peek().text;
      next();
      left = binary(op, std::move(left), parse_multiplicative());
    }
    return left;
  }

  ExprPtr parse_multiplicative() {
    ExprPtr left = parse_unary();
    while (is_symbol("*") || is_symbol("/") || is_symbol("%")) {
      std::string op = peek().text;
      next();
      left = binary(op, std::move(left), parse_unary());
    }
    return left;
  }

  ExprPtr parse_unary() {
    // Minus binds tighter than *, so "-2 * 3" is (-2) * 3.
    if (is_symbol("-")) {
      const int line = peek().line;
      next();
      if (++depth_ > kMaxDepth) fail("expression nested too deeply");
      auto expr = make(Expr::Kind::Unary, line);
      expr->name = "-";
      expr->args.push_back(parse_unary());
      --depth_;
      return measured(std::move(expr));
    }
    return parse_primary();
  }

  ExprPtr parse_primary() {
    const Token token = peek();
    switch (token.kind) {
      case Token::Kind::Integer: {
        next();
        auto expr = make(Expr::Kind::Literal, token.line);
        errno = 0;
        // Literals hold only digits because minus is a separate operator; ERANGE catches values
        // above LLONG_MAX such as 9223372036854775808.
        const long long number = std::strtoll(token.text.c_str(), nullptr, 10);
        if (errno == ERANGE) fail("integer too large");
        expr->literal = Value::integer(number);
        return expr;
      }
      case Token::Kind::Real: {
        next();
        auto expr = make(Expr::Kind::Literal, token.line);
        // strtod rather than stod: a literal beyond the double range is the file's fault, not
        // an exception; one too small to hold is read as the nearest double (zero or less).
        errno = 0;
        const double number = std::strtod(token.text.c_str(), nullptr);
        if (errno == ERANGE && std::isinf(number)) fail("number too large");
        expr->literal = Value::real(number);
        return expr;
      }
      case Token::Kind::String: {
        next();
        auto expr = make(Expr::Kind::Literal, token.line);
        expr->literal = Value(token.text);
        return expr;
      }
      case Token::Kind::Name: {
        if (keywords().count(token.text)) fail("unexpected '" + token.text + "'");
        next();
        // A name directly followed by '(' is a call and one followed by '[' a subscripted read;
        // otherwise it is a plain variable.
        if (is_symbol("(")) return parse_call_arguments(token.text, token.line);
        if (accept_symbol("[")) {
          auto expr = make(Expr::Kind::Occurrence, token.line);
          expr->name = token.text;
          expr->args.push_back(parse_expression());
          expect_symbol("]");
          return measured(std::move(expr));
        }
        auto expr = make(Expr::Kind::Variable, token.line);
        expr->name = token.text;
        return expr;
      }
      case Token::Kind::Symbol:
        // Parentheses make no node of their own; the depth counter in parse_expression bounds them
        // instead.
        if (token.text == "(") {
          next();
          ExprPtr inner = parse_expression();
          expect_symbol(")");
          return inner;
        }
        fail("unexpected '" + token.text + "'");
      default:
        // Reached at an EndOfLine or EndOfText where a value was needed, as in "x =".
        fail("expected a value");
    }
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  int blocks_ = 0;
};

}  // namespace

bool parse_procedures(const std::string& file, const std::string& source, Program* program, std::string* error) {
  std::vector<Token> tokens;
  std::string reason;
  if (!tokenize(source, &tokens, &reason)) {
    // Tokenizer errors already begin with "line N: ", so only the file name and a space go in
    // front.
    if (error) *error = file + " " + reason;
    return false;
  }
  // Parsing into a separate map and checking every name before inserting any leaves program
  // unchanged when any step fails.
  Program parsed;
  try {
    Parser(std::move(tokens)).parse_file(file, &parsed);
  } catch (const ParseError& e) {
    if (error) *error = file + " line " + std::to_string(e.line) + ": " + e.what();
    return false;
  }
  for (const auto& [name, procedure] : parsed) {
    if (program->count(name)) {
      // The message gives the new procedure's line and the file of the earlier definition.
      if (error) *error = file + " line " + std::to_string(procedure->line) + ": procedure " + name +
                          " is already defined in " + program->at(name)->file;
      return false;
    }
  }
  for (auto& [name, procedure] : parsed) (*program)[name] = std::move(procedure);
  return true;
}

ExprPtr parse_call_text(const std::string& text, std::string* error) {
  // A call text must fit on one line, and its errors carry no line number.
  if (text.find('\n') != std::string::npos) {
    if (error) *error = "a call is one line";
    return nullptr;
  }
  std::vector<Token> tokens;
  std::string reason;
  if (!tokenize(text, &tokens, &reason)) {
    // Cuts the tokenizer's "line N: " prefix after its first colon and the space that follows.
    if (error) *error = reason.substr(reason.find(':') + 2);
    return nullptr;
  }
  try {
    return Parser(std::move(tokens)).parse_call_only();
  } catch (const ParseError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

}  // namespace runtime::jpl
