// Any text (up to its first NUL byte) as a command for sm_send, as the start-up's login bundle
// and the application's procedures send them. A text that is no bundle command is refused with
// -1 and stores nothing; a bundle command is stored under its name, and the application's
// procedures receive exactly its items ("receive bundle", bundle_count). The bundle written
// again, each item between double quotes with its quotes doubled, reads back the same.
#include <cstring>
#include <string>
#include <vector>

#include "bundles.h"
#include "fuzz_app.h"
#include "runtime/runtime.h"
#include "runtime/sm.h"

namespace {

constexpr int kReceived = 8;

const char kProcedures[] =
    "proc received()\n"
    "  receive bundle bundle_name data item[1], item[2], item[3], item[4], item[5], item[6], item[7], item[8]\n"
    "  return bundle_count(bundle_name)\n"
    "end\n";

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string command_of(const runtime::detail::BundleCommand& bundle) {
  std::string command = "bundle " + quoted(bundle.name);
  for (std::size_t i = 0; i < bundle.items.size(); ++i) command += (i ? ", " : " data ") + quoted(bundle.items[i]);
  return command;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  runtime_fuzz::begin();
  runtime_fuzz::write_app_file("bundles.jpl", kProcedures);
  std::string error;
  if (!runtime::open_application(runtime_fuzz::app_folder(), &error)) __builtin_trap();
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));

  runtime::detail::BundleCommand bundle;
  error.clear();
  const bool parsed = runtime::detail::parse_bundle_command(text, &bundle, &error);
  if (!parsed && error.empty()) __builtin_trap();  // a refusal gives its reason
  const int sent = sm_send(text.c_str());
  if (sent != (parsed ? 0 : -1)) __builtin_trap();
  if (parsed) {
    if (bundle.name.empty()) __builtin_trap();
    runtime::detail::BundleCommand again;
    if (!runtime::detail::parse_bundle_command(command_of(bundle), &again, nullptr)) __builtin_trap();
    if (again.name != bundle.name || again.items != bundle.items) __builtin_trap();

    // The procedures receive the items under the bundle's name.
    if (sm_i_putfield("bundle_name", 1, bundle.name.c_str()) != 0) __builtin_trap();
    if (sm_jplcall("received") != static_cast<int>(bundle.items.size())) __builtin_trap();
    for (int i = 1; i <= kReceived; ++i) {
      const char* item = sm_n_fptr(("item[" + std::to_string(i) + "]").c_str());
      const std::string want = i <= static_cast<int>(bundle.items.size()) ? bundle.items[i - 1] : std::string();
      if (!item || want != item) __builtin_trap();
    }
  }
  runtime_fuzz::end();
  return 0;
}
