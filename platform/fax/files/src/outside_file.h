#pragma once
// Files handed in from outside (pages to convert, cover pages) opened for reading: only a
// regular file is opened, so that a named pipe or a device given in its place is refused at
// once instead of holding the reader for ever. Errors are FileError naming the file.
#include <cstdio>
#include <string>

namespace fax::detail {

// The file open for reading ("rb"); the caller closes it.
std::FILE* open_outside_file(const std::string& path);

// The whole file's bytes; `what` names it in the error ("the file", "the cover page").
std::string read_outside_file(const std::string& path, const std::string& what);

} // namespace fax::detail
