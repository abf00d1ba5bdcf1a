// One request to a window's program, as it travels over the program's socket.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/request_server.h"
#include "desktop/types.h"

namespace desktop::detail {

struct Request {
  enum class Kind { InsertMenuItem, ChooseMenuCommand, Message };
  Kind kind = Kind::Message;
  int submenu = 0;
  int position = 0;
  MenuItem item;
  std::uint32_t command = 0;
  Message message;  // message.window is the window of every kind
};

std::string encode_request(const Request& request);
std::optional<Request> decode_request(const std::string& line);

// The handler's answer: a result, or nothing when it refused.
std::optional<std::int64_t> carry_out(WindowRequestHandler& handler, const Request& request);

// This process's own handler, while its server lives: requests for its own windows go straight
// to it, as a call on the caller's thread.
WindowRequestHandler* own_handler();
void set_own_handler(WindowRequestHandler* handler);

}  // namespace desktop::detail
