// A value of the procedure language: text, a 64-bit integer or a double. Variables and fields
// hold text; arithmetic reads a text's leading integer, as the module's functions do.
#pragma once

#include <string>

namespace runtime::jpl {

class Value {
 public:
  enum class Kind { Text, Integer, Real };

  Value() = default;
  Value(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
  Value(const char* text) : kind_(Kind::Text), text_(text) {}
  static Value integer(long long number) { Value v; v.kind_ = Kind::Integer; v.integer_ = number; return v; }
  static Value real(double number) { Value v; v.kind_ = Kind::Real; v.real_ = number; return v; }

  Kind kind() const { return kind_; }
  bool is_number() const { return kind_ != Kind::Text; }
  std::string text() const;
  long long as_integer() const;  // text: its leading decimal integer, else 0
  double as_real() const;
  bool truthy() const;           // non-zero number; text that is neither empty nor "0"
  // True when the text is a whole number (with optional sign and decimals) so that comparing it
  // with a number compares values.
  bool looks_numeric() const;

 private:
  Kind kind_ = Kind::Text;
  std::string text_;
  long long integer_ = 0;
  double real_ = 0;
};

}  // namespace runtime::jpl
