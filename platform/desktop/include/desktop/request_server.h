// The receiving end of the requests other programs (and hooks inside this one) make of this
// process's windows. A window program owns one server and serves it from its event loop.
#pragma once

#include <cstdint>

#include "desktop/types.h"

namespace desktop {

class WindowRequestHandler {
 public:
  virtual ~WindowRequestHandler() = default;
  virtual bool insert_menu_item(WindowHandle window, int submenu, int position, const MenuItem& item) = 0;
  virtual bool choose_menu_command(WindowHandle window, std::uint32_t command) = 0;
  virtual std::int64_t handle_message(const Message& message) = 0;
};

class RequestServer {
 public:
  // Listens on this process's request socket in the session folder; an Error when it cannot.
  explicit RequestServer(WindowRequestHandler& handler);
  ~RequestServer();
  RequestServer(const RequestServer&) = delete;
  RequestServer& operator=(const RequestServer&) = delete;

  // Readable while requests wait; for the event loop's socket watch.
  int socket() const { return listener_; }
  // Answers every request waiting now, without blocking for new ones.
  void serve_pending();

 private:
  WindowRequestHandler& handler_;
  int listener_ = -1;
};

}  // namespace desktop
