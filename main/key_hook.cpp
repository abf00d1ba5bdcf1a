// The key-change hook: every key restarts the application's idle accounting, three characters
// are kept out of ordinary widgets, and keys typed into widgets marked "LYTEC" are reported to
// the application's key_intercept procedure.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "module.h"

namespace {

std::int32_t last_key = 0;

constexpr const char* kCurrentWidget = "@screen('@current')!@widget('@current')";
constexpr std::size_t kCallBufferSize = 128;

bool is_special(int key) {
  return key == SM_KEY_BKSP || key == SM_KEY_LARR || key == SM_KEY_RARR || key == SM_KEY_DARR ||
         key == SM_KEY_UARR;
}

bool keeps_out(int key) { return key == '"' || key == '%' || key == '\''; }

bool property_is(int widget, int property, const char* value) {
  const char* text = sm_prop_get_str(widget, property);
  return text && std::strcmp(text, value) == 0;
}

// A character between apostrophes; the apostrophe itself goes between double quotes, which the
// procedure language reads as the same one-character string.
void quote_character(char* out, std::size_t size, int c) {
  if (c == '\'')
    std::snprintf(out, size, "\"'\"");
  else
    std::snprintf(out, size, "'%c'", c);
}

void report_to_key_intercept(int key) {
  char call[kCallBufferSize];
  if (key < 128) {
    char typed[4], upper[4];
    quote_character(typed, sizeof typed, key);
    quote_character(upper, sizeof upper, std::toupper(static_cast<unsigned char>(key)));
    const int lower_flag = std::islower(static_cast<unsigned char>(key)) ? 2 : 0;
    std::snprintf(call, sizeof call, "key_intercept(1, %s, %d, %s)", typed, lower_flag, upper);
  } else {
    std::snprintf(call, sizeof call, "key_intercept(0, '%d', 0, ' ')", key);
  }
  sm_jplcall(call);
}

}  // namespace

extern "C" int get_current_key(void) { return last_key; }

extern "C" int key_change_hook(int key) {
  sm_jplcall("reset_timeout_minutes");
  last_key = key;

  const bool special = is_special(key);
  if (key >= 128 && !special) return key;

  const int widget = sm_prop_id(kCurrentWidget);
  if (keeps_out(key) && !property_is(widget, PR_MEMO9, "Y")) return 0;
  if (property_is(widget, PR_MEMO1, "LYTEC")) report_to_key_intercept(key);
  return key;
}
