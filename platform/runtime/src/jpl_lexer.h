// Tokens of the procedure language. Statements end at the end of a line; "#" starts a comment.
#pragma once

#include <string>
#include <vector>

namespace runtime::jpl {

struct Token {
  enum class Kind { Name, Integer, Real, String, Symbol, EndOfLine, EndOfText };
  Kind kind = Kind::EndOfText;
  std::string text;  // name, symbol, or the string's contents
  int line = 0;
};

// Splits source text into tokens; false with "line N: reason" in *error. Strings take double
// or single quotes, and a doubled quote inside stands for one.
bool tokenize(const std::string& source, std::vector<Token>* tokens, std::string* error);

}  // namespace runtime::jpl
