/*
 * Converts a Value between its three kinds: text() renders numbers as text, as_integer() and
 * as_real() read text with the C library's number parsers, truthy() decides conditions and
 * looks_numeric() tells whether a text compares as a number.
 */
#include "jpl_value.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace runtime::jpl {

std::string Value::text() const {
  switch (kind_) {
    case Kind::Integer:
      return std::to_string(integer_);
    case Kind::Real: {
      char buffer[64];
      // Up to 15 significant digits with no trailing zeros: 2.5 gives "2.5" and 1e20 gives
      // "1e+20".
      std::snprintf(buffer, sizeof buffer, "%.15g", real_);
      return buffer;
    }
    default:
      return text_;
  }
}

long long Value::as_integer() const {
  switch (kind_) {
    case Kind::Integer:
      return integer_;
    case Kind::Real:
      // Only NaN differs from itself, and it reads as 0.
      if (real_ != real_) return 0;
      // Out-of-range doubles are clamped first, because converting them to long long is undefined.
      if (real_ >= 9.2e18) return LLONG_MAX;
      if (real_ <= -9.2e18) return LLONG_MIN;
      return static_cast<long long>(real_);
    default: {
      errno = 0;
      const long long value = std::strtoll(text_.c_str(), nullptr, 10);
      return value;  // strtoll clamps on overflow
    }
  }
}

double Value::as_real() const {
  switch (kind_) {
    case Kind::Integer:
      return static_cast<double>(integer_);
    case Kind::Real:
      return real_;
    default:
      return std::strtod(text_.c_str(), nullptr);
  }
}

bool Value::truthy() const {
  switch (kind_) {
    case Kind::Integer:
      return integer_ != 0;
    case Kind::Real:
      return real_ != 0;
    default:
      // Only the exact text "0" is false, so "00" and " 0" are true.
      return !text_.empty() && text_ != "0";
  }
}

bool Value::looks_numeric() const {
  if (kind_ != Kind::Text) return true;
  std::size_t i = 0;
  if (i < text_.size() && (text_[i] == '-' || text_[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') ++i, ++digits;
  if (i < text_.size() && text_[i] == '.') {
    ++i;
    while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') ++i, ++digits;
  }
  // "-12.5" and "7." pass, while "+", "." and "1e3" fail because no digit is read or a character
  // is left over.
  return digits > 0 && i == text_.size();
}

}  // namespace runtime::jpl
