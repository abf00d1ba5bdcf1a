// The runtime's calls while the application runs: messages, bundles, options, variables and
// fields, procedure calls, windows and widget properties.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display.h"
#include "message_catalog.h"
#include "procedures.h"
#include "runtime/sm.h"
#include "runtime_state.h"
#include "screens.h"
#include "trace.h"
#include "widget_properties.h"

using namespace runtime::detail;

extern "C" {

// Returns whatever the message catalog holds for the number, with no check or fallback here.
const char* sm_msg_get(int number) { return state().messages.text(number); }

void sm_qui_msg(const char* text) { show_message(text ? text : ""); }

// The first argument is ignored, and the call always reports 0 whatever was shown.
int sm_femsg(int, const char* text) {
  show_error(text ? text : "");
  return 0;
}

int sm_install(int type, install_entry* table, std::int32_t* count) {
  return state().installs.install(type, table, count);
}

// A bundle that fails to parse is reported twice, once in the trace without its text and once as
// an error carrying the parser's message, and the call returns -1.
int sm_send(const char* command) {
  const std::string text = command ? command : "";
  BundleCommand bundle;
  std::string error;
  // A bundle may carry a login: the trace names it and counts its items, never their text.
  if (!parse_bundle_command(text, &bundle, &error)) {
    trace("send", "(not a bundle command)");
    show_error(message_with(kMsgBadBundle, error));
    return -1;
  }
  trace("send", "bundle \"" + bundle.name + "\" (" + std::to_string(bundle.items.size()) + " items)");
  // The bundle is moved only after the trace line has read its name and item count; moving it
  // first would leave those empty.
  state().bundles.put(std::move(bundle));
  return 0;
}

// Only the start-screen option is handled, and every other option returns null without changing
// anything.
char* sm_soption(int option, const char* text) {
  RuntimeState& s = state();
  if (option != SO_STARTSCREEN) return nullptr;
  // Copy first: the new text may be the buffer handed out by the last call.
  std::string replacement = text ? text : "";
  s.start_screen_previous = s.options.start_screen;
  s.options.start_screen = std::move(replacement);
  // The returned buffer belongs to the runtime state and holds the previous start screen only
  // until the next start-screen call replaces it.
  return s.start_screen_previous.data();
}

// The copy includes the terminating zero and comes from malloc, so the caller releases it with
// free; null input or a failed allocation gives null.
char* sm_strdup(const char* text) {
  if (!text) return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

int sm_i_putfield(const char* name, int occurrence, const char* text) {
  if (!name || !*name) return -1;
  // Occurrence 0 means the first one: sm_i_putfield("amt", 0, "5") sets amt[1]. Negative numbers
  // and numbers above the store's limit fail in set and are reported with the number the caller
  // gave.
  const int at = occurrence == 0 ? 1 : occurrence;
  const std::string value = text ? text : "";
  if (!state().variables.set(name, at, value)) {
    show_error(std::string("Bad occurrence ") + std::to_string(occurrence) + " of " + name);
    return -1;
  }
  trace("field", std::string(name) + "[" + std::to_string(at) + "] = " + value);
  screen_changed();
  return 0;
}

// "amt[3]" becomes variable amt, occurrence 3, and a plain name means occurrence 1; malformed text
// or an unknown variable gives null.
char* sm_n_fptr(const char* name) {
  if (!name) return nullptr;
  std::string variable;
  int occurrence = 1;
  if (!split_subscript(name, &variable, &occurrence)) return nullptr;
  return state().variables.text_pointer(variable, occurrence);
}

int sm_jplcall(const char* call) { return run_call_text(call ? call : ""); }

// 0 when the window opened, -1 otherwise.
int sm_jwindow(const char* screen) { return open_window_by_text(screen ? screen : "") ? 0 : -1; }

int sm_prop_id(const char* object) { return widget_object_id(object ? object : ""); }

char* sm_prop_get_str(int object, int property) { return widget_property(object, property); }

}  // extern "C"
