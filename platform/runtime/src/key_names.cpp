/*
 * Translates between key names and the runtime's key numbers. key_from_name accepts a decimal
 * number, one of the fixed names, or PF1 to PF12 in any letter case. key_display_name maps a
 * number back the same way, falling back to a quoted character or a decimal.
 */
#include "key_names.h"

#include <cctype>

#include "runtime/sm.h"

namespace runtime::detail {
namespace {

struct NamedKey {
  const char* name;
  int key;
};

// Both directions search this one table, and the first match wins.
constexpr NamedKey kNamedKeys[] = {
    {"BKSP", SM_KEY_BKSP}, {"TAB", SM_KEY_TAB},   {"LARR", SM_KEY_LARR}, {"RARR", SM_KEY_RARR},
    {"UARR", SM_KEY_UARR}, {"DARR", SM_KEY_DARR}, {"EXIT", SM_KEY_EXIT}, {"XMIT", SM_KEY_XMIT},
};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<int> key_from_name(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // At most nine digits, so stoi cannot overflow, and "0" is rejected below.
  bool digits = name.size() <= 9;
  for (char c : name) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (digits) {
    const int key = std::stoi(name);
    if (key <= 0) return std::nullopt;
    return key;
  }
  // Names match in any case, so "tab" and "Tab" both give TAB.
  const std::string key_name = upper(name);
  for (const auto& named : kNamedKeys)
    if (key_name == named.name) return named.key;
  if (key_name.size() >= 3 && key_name.compare(0, 2, "PF") == 0) {
    const std::string number = key_name.substr(2);
    if (number.size() <= 2 && std::isdigit(static_cast<unsigned char>(number[0])) &&
        (number.size() == 1 || std::isdigit(static_cast<unsigned char>(number[1])))) {
      const int n = std::stoi(number);
      // Function keys lie 0x100 apart from PF1, so "pf3" gives SM_KEY_PF1 + 0x200. PF0 and PF13
      // fall through to nullopt.
      if (n >= 1 && n <= 12) return SM_KEY_PF1 + (n - 1) * 0x100;
    }
  }
  return std::nullopt;
}

std::string key_display_name(int key) {
  for (const auto& named : kNamedKeys)
    if (key == named.key) return named.name;
  for (int n = 1; n <= 12; ++n)
    if (key == SM_KEY_PF1 + (n - 1) * 0x100) return "PF" + std::to_string(n);
  // Printable ASCII is shown quoted, so 97 gives "'a'".
  if (key >= 32 && key < 127) return std::string("'") + static_cast<char>(key) + "'";
  return std::to_string(key);
}

}  // namespace runtime::detail
