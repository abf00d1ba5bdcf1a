// The request socket of a window program (process-<pid>.socket in the session desktop), both
// ends of it over real sockets. The first byte chooses:
//   even: the rest is what a client writes to this process's RequestServer. The server answers
//         "ok", "refused" or "bad request"; a request it reads reaches the handler with the
//         numbers the line gives (never numbers cut to a narrower type), and written again it
//         reads back the same.
//   odd:  the rest is what a window's program answers to send_message: the call gives the
//         number of an "ok" answer and nothing for any other.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "desktop/request_server.h"
#include "desktop/session.h"
#include "desktop/window_record.h"
#include "desktop/windows.h"
#include "memory_file.h"
#include "process_identity.h"
#include "record_text.h"
#include "request.h"
#include "socket_io.h"
#include "window_files.h"

namespace {

using desktop::detail::Request;

[[noreturn]] void fail(const char* what, std::string_view line) {
  std::fprintf(stderr, "%s: [%.*s]\n", what, static_cast<int>(line.size()), line.data());
  __builtin_trap();
}

// Records the one call a request makes; refuses windows with an odd handle.
class RecordingHandler : public desktop::WindowRequestHandler {
 public:
  bool insert_menu_item(desktop::WindowHandle window, int submenu, int position, const desktop::MenuItem& item) override {
    seen = Request{Request::Kind::InsertMenuItem, submenu, position, item, 0, desktop::Message{window, 0, 0, 0}};
    ++calls;
    return window % 2 == 0;
  }
  bool choose_menu_command(desktop::WindowHandle window, std::uint32_t command) override {
    Request r;
    r.kind = Request::Kind::ChooseMenuCommand;
    r.command = command;
    r.message.window = window;
    seen = r;
    ++calls;
    return window % 2 == 0;
  }
  std::int64_t handle_message(const desktop::Message& message) override {
    Request r;
    r.kind = Request::Kind::Message;
    r.message = message;
    seen = r;
    ++calls;
    return message.lparam;
  }

  std::optional<Request> seen;
  int calls = 0;
};

bool same(const Request& a, const Request& b) {
  if (a.kind != b.kind || a.message.window != b.message.window) return false;
  switch (a.kind) {
    case Request::Kind::InsertMenuItem:
      return a.submenu == b.submenu && a.position == b.position && a.item.id == b.item.id &&
             a.item.text == b.item.text && a.item.checked == b.item.checked && a.item.separator == b.item.separator;
    case Request::Kind::ChooseMenuCommand:
      return a.command == b.command;
    case Request::Kind::Message:
      return a.message.message == b.message.message && a.message.wparam == b.message.wparam &&
             a.message.lparam == b.message.lparam;
  }
  return false;
}

// The numbers of the request's fields, as the line gives them.
void check_numbers(const Request& r, std::string_view line) {
  using desktop::detail::to_signed;
  using desktop::detail::to_unsigned;
  const auto f = desktop::detail::split_fields(line);
  const auto is = [&](size_t i, std::int64_t value) { return to_signed(f[i]) == value; };
  const auto is_unsigned = [&](size_t i, std::uint64_t value) { return to_unsigned(f[i]) == value; };
  bool ok = is_unsigned(1, r.message.window);
  switch (r.kind) {
    case Request::Kind::InsertMenuItem:
      ok = ok && is(2, r.submenu) && is(3, r.position) && is_unsigned(4, r.item.id);
      break;
    case Request::Kind::ChooseMenuCommand:
      ok = ok && is_unsigned(2, r.command);
      break;
    case Request::Kind::Message:
      ok = ok && is_unsigned(2, r.message.message) && is_unsigned(3, r.message.wparam) && is(4, r.message.lparam);
      break;
  }
  if (!ok) fail("a number of the request is not the line's", line);
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;  // the other end has gone
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void serve_one(desktop::RequestServer& server, RecordingHandler& handler, std::string_view input) {
  const int client = desktop::detail::connect_to(desktop::detail::request_socket(::getpid()));
  if (client < 0) std::abort();
  write_all(client, input);
  ::shutdown(client, SHUT_WR);
  handler.seen.reset();
  handler.calls = 0;
  server.serve_pending();
  const auto answer = desktop::detail::read_line(client, std::chrono::seconds(10));
  ::close(client);
  if (!answer) fail("no answer", input);

  const std::string line(input.substr(0, input.find('\n')));
  const std::optional<Request> request = input.empty() ? std::nullopt : desktop::detail::decode_request(line);
  if (!request) {
    if (handler.calls != 0) fail("a request that does not read was carried out", line);
    if (*answer != (input.empty() ? "refused" : "bad request")) fail("the answer to a bad request", *answer);
    return;
  }
  if (handler.calls != 1 || !handler.seen || !same(*handler.seen, *request)) fail("the handler's call", line);
  check_numbers(*request, line);
  const auto again = desktop::detail::decode_request(desktop::detail::encode_request(*request));
  if (!again || !same(*again, *request)) fail("a request written reads back otherwise", line);
  const bool refused = request->kind != Request::Kind::Message && request->message.window % 2 != 0;
  const std::string expected =
      refused ? "refused" : "ok\t" + std::to_string(request->kind == Request::Kind::Message ? request->message.lparam : 1);
  if (*answer != expected) fail("the answer", *answer);
}

// A window program of another process (this one's parent), answering what it is given.
class FakeProgram {
 public:
  FakeProgram() {
    const pid_t parent = ::getppid();
    const auto started = desktop::detail::running_process_start(parent);
    if (!started) std::abort();
    desktop::WindowRecord record;
    record.handle = 7;
    record.pid = parent;
    record.process_started = *started;
    record.title = "fake";
    std::FILE* file = std::fopen(desktop::detail::window_file(7).c_str(), "wb");
    if (!file) std::abort();
    const std::string text = desktop::format_window_record(record);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    listener_ = desktop::detail::listen_at(desktop::detail::request_socket(parent));
    if (listener_ < 0) std::abort();
    thread_ = std::thread([this] { run(); });
    thread_.detach();
  }

  // send_message to the fake window, answered with `answer`.
  std::optional<std::int64_t> ask(std::string_view answer) {
    {
      std::lock_guard lock(mutex_);
      answer_ = std::string(answer);
    }
    return desktop::send_message(desktop::Message{7, 0x0111, 1, 2});
  }

 private:
  void run() {
    for (;;) {
      pollfd watch{listener_, POLLIN, 0};
      ::poll(&watch, 1, -1);
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      (void)desktop::detail::read_line(client, std::chrono::seconds(10));
      std::string answer;
      {
        std::lock_guard lock(mutex_);
        answer = answer_;
      }
      write_all(client, answer);
      ::close(client);
    }
  }

  int listener_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::string answer_;
};

void ask_fake(std::string_view input) {
  static FakeProgram* program = new FakeProgram;
  const auto result = program->ask(input);
  // The answer line, as read up to its first line break or the end: "ok" and a number.
  const std::string_view line = input.substr(0, input.find('\n'));
  const auto fields = desktop::detail::split_fields(line);
  std::optional<std::int64_t> expected;
  if (!input.empty() && fields.size() == 2 && fields[0] == "ok") expected = desktop::detail::to_signed(fields[1]);
  if (result != expected) fail("send_message's result", line);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string folder = fuzzing::scratch_folder() + "/desktop";
  ::setenv("CORVANE_DESKTOP_DIR", folder.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static RecordingHandler* handler = new RecordingHandler;
  static desktop::RequestServer* server = new desktop::RequestServer(*handler);
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) serve_one(*server, *handler, rest);
  else ask_fake(rest);
  return 0;
}
