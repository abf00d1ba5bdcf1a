/*
 * Turns source text into tokens, stamping each with its line so the parser can report where it
 * fails. Newlines become EndOfLine tokens because statements end at line ends; the first bad
 * character stops the scan with "line N: reason".
 */
#include "jpl_lexer.h"

#include <cctype>

namespace runtime::jpl {
namespace {

bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool tokenize(const std::string& source, std::vector<Token>* tokens, std::string* error) {
  tokens->clear();
  int line = 1;
  std::size_t i = 0;
  auto push = [&](Token::Kind kind, std::string text) { tokens->push_back(Token{kind, std::move(text), line}); };
  auto fail = [&](const std::string& reason) {
    if (error) *error = "line " + std::to_string(line) + ": " + reason;
    return false;
  };
  while (i < source.size()) {
    const char c = source[i];
    if (c == '\n') {
      // A newline that ends a comment still reaches here, so a comment line ends its statement.
      push(Token::Kind::EndOfLine, "");
      ++line;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      while (i < source.size() && source[i] != '\n') ++i;
    } else if (is_name_start(c)) {
      std::size_t end = i;
      while (end < source.size() && is_name_char(source[end])) ++end;
      push(Token::Kind::Name, source.substr(i, end - i));
      i = end;
    } else if (is_digit(c)) {
      std::size_t end = i;
      while (end < source.size() && is_digit(source[end])) ++end;
      bool real = false;
      // A point counts only when a digit follows it, so "1." lexes as 1 and then a '.', which is
      // refused as an unexpected character.
      if (end + 1 < source.size() && source[end] == '.' && is_digit(source[end + 1])) {
        real = true;
        ++end;
        while (end < source.size() && is_digit(source[end])) ++end;
      }
      // A number running straight into a letter or underscore, as in "12ab" or "1.5x", fails
      // rather than splitting into two tokens.
      if (end < source.size() && is_name_char(source[end])) return fail("malformed number");
      push(real ? Token::Kind::Real : Token::Kind::Integer, source.substr(i, end - i));
      i = end;
    } else if (c == '"' || c == '\'') {
      std::string text;
      std::size_t j = i + 1;
      for (;;) {
        if (j >= source.size() || source[j] == '\n') return fail("string without its closing quote");
        if (source[j] == c) {
          // A doubled quote adds one quote and scanning goes on: 'it''s' gives it's.
          if (j + 1 < source.size() && source[j + 1] == c) {
            text += c;
            j += 2;
            continue;
          }
          break;
        }
        text += source[j++];
      }
      push(Token::Kind::String, std::move(text));
      i = j + 1;
    } else {
      // Two-character symbols are tried first so "<=" is one token, not '<' then '='; near the end
      // of the source compare sees fewer than two characters and does not match.
      static const char* const kTwoCharacter[] = {"==", "!=", "<>", "<=", ">="};
      bool matched = false;
      for (const char* symbol : kTwoCharacter) {
        if (source.compare(i, 2, symbol) == 0) {
          push(Token::Kind::Symbol, symbol);
          i += 2;
          matched = true;
          break;
        }
      }
      if (matched) continue;
      if (std::string("=<>+-*/%&()[],").find(c) == std::string::npos)
        return fail(std::string("unexpected character '") + c + "'");
      push(Token::Kind::Symbol, std::string(1, c));
      ++i;
    }
  }
  // The final EndOfLine ends the last statement even without a trailing newline, and EndOfText
  // gives the parser's lookahead a last token to stop on.
  push(Token::Kind::EndOfLine, "");
  push(Token::Kind::EndOfText, "");
  return true;
}

}  // namespace runtime::jpl
