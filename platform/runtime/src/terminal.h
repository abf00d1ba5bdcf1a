// The terminal in raw mode while the screen loop reads keys from it. The saved settings come
// back on restore, at process exit and on the signals that end a process.
#pragma once

namespace runtime::detail {

class Terminal {
 public:
  // Raw mode on the file descriptor when it is a terminal; false when it is not one.
  bool enter_raw(int fd);
  void restore();
  bool is_raw() const;
};

Terminal& terminal();

}  // namespace runtime::detail
