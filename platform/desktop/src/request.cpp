/*
 * Turns a Request into one tab-separated line whose first field names the kind and whose second
 * names the window, reads such a line back, and hands a decoded request to a WindowRequestHandler.
 * The server decodes and carries out lines from other processes, while a process calling one of
 * its own windows skips the line and calls the handler registered through set_own_handler.
 */
#include "request.h"

#include <atomic>
#include <vector>

#include "record_text.h"

namespace desktop::detail {

namespace {

// It is atomic because the server's constructor and destructor set and clear it while callers on
// other threads may read it.
std::atomic<WindowRequestHandler*> own{nullptr};

}  // namespace

std::string encode_request(const Request& request) {
  std::vector<std::string> fields;
  const std::string window = std::to_string(request.message.window);
  switch (request.kind) {
    case Request::Kind::InsertMenuItem:
      // An insert has eight fields. The item text goes last and is escaped by join_fields like
      // every field, so a tab in it survives. Choosing command 40 on window 5 becomes
      // "choose\t5\t40".
      fields = {"insert", window, std::to_string(request.submenu), std::to_string(request.position),
                std::to_string(request.item.id), request.item.checked ? "1" : "0",
                request.item.separator ? "1" : "0", request.item.text};
      break;
    case Request::Kind::ChooseMenuCommand:
      fields = {"choose", window, std::to_string(request.command)};
      break;
    case Request::Kind::Message:
      fields = {"message", window, std::to_string(request.message.message),
                std::to_string(request.message.wparam), std::to_string(request.message.lparam)};
      break;
  }
  return join_fields(fields);
}

std::optional<Request> decode_request(const std::string& line) {
  const auto fields = split_fields(line);
  if (fields.size() < 2) return std::nullopt;
  Request request;
  const auto window = to_unsigned(fields[1]);
  if (!window) return std::nullopt;
  request.message.window = *window;
  // Each kind needs its exact field count, so a line with an extra or a missing field is rejected
  // instead of being read with defaults.
  if (fields[0] == "insert" && fields.size() == 8) {
    const auto submenu = to_number<int>(fields[2]);
    const auto position = to_number<int>(fields[3]);
    const auto id = to_number<std::uint32_t>(fields[4]);
    if (!submenu || !position || !id) return std::nullopt;
    request.kind = Request::Kind::InsertMenuItem;
    request.submenu = *submenu;
    request.position = *position;
    request.item.id = *id;
    // Only "1" sets a flag; any other text clears it without rejecting the line.
    request.item.checked = fields[5] == "1";
    request.item.separator = fields[6] == "1";
    request.item.text = fields[7];
    return request;
  }
  if (fields[0] == "choose" && fields.size() == 3) {
    const auto command = to_number<std::uint32_t>(fields[2]);
    if (!command) return std::nullopt;
    request.kind = Request::Kind::ChooseMenuCommand;
    request.command = *command;
    return request;
  }
  if (fields[0] == "message" && fields.size() == 5) {
    const auto message = to_number<std::uint32_t>(fields[2]);
    // wparam is read as unsigned and lparam as signed, so "-1" is refused in wparam but accepted
    // in lparam.
    const auto wparam = to_unsigned(fields[3]);
    const auto lparam = to_signed(fields[4]);
    if (!message || !wparam || !lparam) return std::nullopt;
    request.kind = Request::Kind::Message;
    request.message.message = *message;
    request.message.wparam = *wparam;
    request.message.lparam = *lparam;
    return request;
  }
  return std::nullopt;
}

std::optional<std::int64_t> carry_out(WindowRequestHandler& handler, const Request& request) {
  switch (request.kind) {
    // The menu calls answer only yes or no, so success is reported as the result 1, while a
    // message passes on the handler's own answer.
    case Request::Kind::InsertMenuItem:
      if (!handler.insert_menu_item(request.message.window, request.submenu, request.position, request.item)) {
        return std::nullopt;
      }
      return 1;
    case Request::Kind::ChooseMenuCommand:
      if (!handler.choose_menu_command(request.message.window, request.command)) return std::nullopt;
      return 1;
    case Request::Kind::Message:
      return handler.handle_message(request.message);
  }
  return std::nullopt;
}

WindowRequestHandler* own_handler() { return own.load(); }
void set_own_handler(WindowRequestHandler* handler) { own.store(handler); }

}  // namespace desktop::detail
