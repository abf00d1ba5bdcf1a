#include "desktop/request_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "desktop/session.h"
#include "request.h"
#include "socket_io.h"
#include "window_files.h"

namespace desktop {

namespace {

// A request is one short line; a client that stalls is dropped rather than freezing the window.
constexpr std::chrono::milliseconds kRequestTime{2000};

}  // namespace

RequestServer::RequestServer(WindowRequestHandler& handler) : handler_(handler) {
  const auto path = detail::request_socket(::getpid());
  listener_ = detail::listen_at(path);
  if (listener_ < 0) throw Error("cannot listen for window requests at " + path.string());
  detail::set_own_handler(&handler_);
}

RequestServer::~RequestServer() {
  detail::set_own_handler(nullptr);
  ::close(listener_);
  try {
    std::error_code ignored;
    std::filesystem::remove(detail::request_socket(::getpid()), ignored);
  } catch (const Error&) {
    // The desktop has gone, and the socket's name with it.
  }
}

void RequestServer::serve_pending() {
  while (true) {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR) continue;
      return;  // nothing more waits (or the listener failed: the next watch tells again)
    }
    // The socket's folder is this user's only; a process of another user that reaches it all
    // the same (the folder opened up, or a user allowed past it) is not served.
    if (!detail::peer_is_this_user(client)) {
      ::close(client);
      continue;
    }
    std::string answer = "refused";
    if (const auto line = detail::read_line(client, kRequestTime)) {
      if (const auto request = detail::decode_request(*line)) {
        if (const auto result = detail::carry_out(handler_, *request)) answer = "ok\t" + std::to_string(*result);
      } else {
        answer = "bad request";
      }
    }
    detail::write_line(client, answer);  // a poster has gone already: nothing to tell
    ::close(client);
  }
}

}  // namespace desktop
