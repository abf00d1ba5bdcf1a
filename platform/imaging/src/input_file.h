// Page files opened for reading. A page may be any name a user or a caller hands in, so only a
// regular file is opened: a named pipe or a device in its place is refused at once instead of
// holding the reader (and the window that waits for it) for ever.
#pragma once

#include <cstdio>
#include <string>

namespace imaging::detail {

// The file open for reading ("rb"), or nullptr with `error` saying why.
std::FILE* open_input_file(const std::string& path, std::string& error);

// The same as a descriptor (the caller closes it), or -1 with `error` saying why.
int open_input_descriptor(const std::string& path, std::string& error);

}  // namespace imaging::detail
