// The text form of the desktop's records: one "key=value" a line, values escaped so that tabs,
// line breaks and "%" survive.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace desktop::detail {

std::string escape(std::string_view text);
std::string unescape(std::string_view text);

// Fields separated by tabs, each escaped.
std::string join_fields(const std::vector<std::string>& fields);
std::vector<std::string> split_fields(std::string_view line);

std::vector<std::pair<std::string, std::string>> key_values(std::string_view text);

std::optional<std::uint64_t> to_unsigned(std::string_view text);
std::optional<std::int64_t> to_signed(std::string_view text);

// A decimal number that T holds: nothing for other text and for a number beyond T's range, which
// cut to T would be another number (a wrong process, menu or command).
template <typename T>
std::optional<T> to_number(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace desktop::detail
