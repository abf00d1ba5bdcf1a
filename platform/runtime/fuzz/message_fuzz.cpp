// The application's message file (messages.txt) as the runtime reads it when it opens the
// folder: "NUMBER text" lines. Any bytes must open or give the line that is wrong; when they
// open, each number of the file gives its text and the runtime's own messages stay.
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_app.h"
#include "message_catalog.h"
#include "runtime/runtime.h"
#include "runtime/sm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  runtime_fuzz::begin();
  const std::string text(reinterpret_cast<const char*>(data), size);
  runtime_fuzz::write_app_file("messages.txt", text);
  std::string error;
  const bool opened = runtime::open_application(runtime_fuzz::app_folder(), &error);
  if (opened != error.empty()) __builtin_trap();
  if (opened) {
    bool overrides_builtin = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      size_t i = 0;
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      if (i == line.size() || !std::isdigit(static_cast<unsigned char>(line[i]))) continue;
      const int number = std::stoi(line.substr(i, 9));
      overrides_builtin = overrides_builtin || number == runtime::detail::kMsgScreenNotFound;
      if (!sm_msg_get(number)) __builtin_trap();
    }
    if (!overrides_builtin && std::strlen(sm_msg_get(runtime::detail::kMsgScreenNotFound)) == 0) __builtin_trap();
  }
  runtime_fuzz::end();
  return 0;
}
