// The descriptor of a wire a program was started with, as an environment variable names it.
#pragma once

namespace automation::detail {

// The descriptor the variable names when it is one end of a local stream socket whose other end
// is a process of this user (its effective user id when the socket was made, SO_PEERCRED), as
// the socket pair a client starts the program with is; -1 when the variable is unset or names
// anything else, so that no other user's process and no stray file or pipe is taken for the
// client.
int wire_descriptor(const char* variable);

}  // namespace automation::detail
