// Files read and written whole. A write goes to a temporary file in the same folder that is
// then renamed over the target, so a reader sees the old contents or the new, never a part.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace os {

// A whole file read, or why it was not: never the part read before a read failed.
struct FileRead {
  enum class Status { Read, NotFound, NotRegular, TooLarge, Unreadable };
  Status status = Status::Unreadable;
  std::string bytes;  // when Read
  int error = 0;      // errno, when NotFound or Unreadable
};

// The bytes of a file the caller keeps itself (settings, records), or nothing, with errno set,
// when it is missing or cannot be read to its end.
std::optional<std::string> read_whole_file(const std::string& path);

// Reading a file that comes from outside (a template, a document to insert, a print job): only
// a regular file is read, never past a size limit, and a named pipe or a device is refused
// before it is opened for reading, so that neither can block the reader or fill its memory.
FileRead read_regular_file(const std::string& path, std::size_t max_bytes = SIZE_MAX);

// What is left to read on an open descriptor, to its end: Read, TooLarge or Unreadable. The
// caller keeps (and closes) the descriptor.
FileRead read_descriptor(int fd, std::size_t max_bytes);

// Opens a file that comes from outside for reading, only when it is a regular file: a named
// pipe, a device or a folder is refused before it is opened, and a name replaced by one since is
// refused once open, without blocking. The caller owns (and closes) the descriptor.
struct RegularFileOpen {
  enum class Status { Opened, NotFound, NotRegular, Unreadable };
  Status status = Status::Unreadable;
  int fd = -1;    // when Opened
  int error = 0;  // errno, when NotFound or Unreadable
};
RegularFileOpen open_regular_file(const std::string& path);

// Replaces (or creates) the file; an existing file keeps its permission bits, a new one gets
// `new_mode` less the process's umask. The contents are flushed to disk before the rename, so
// that after a power loss the name holds the old contents or the new ones. False, with the
// target untouched, no temporary file left behind and errno set by the step that failed, when
// any step fails.
bool write_whole_file(const std::string& path, const std::string& contents, mode_t new_mode = 0666);

// Writes a new file whole under the first free name of a numbered series (name_for(1),
// name_for(2), ... up to `attempts`, all in one folder), never replacing an existing file: the
// contents go to a temporary file in that folder first, and only a complete file takes the
// name. A name taken by someone else meanwhile just moves on to the next one.
struct NewWholeFile {
  enum class Status { Written, NoFreeName, Failed };
  Status status = Status::Failed;
  std::string path;  // when Written
  int error = 0;     // errno of the failed step, when Failed
};
// The file gets `mode` less the process's umask.
NewWholeFile write_new_whole_file(const std::function<std::string(int)>& name_for, int attempts,
                                  const std::string& contents, mode_t mode = 0666);

// A new file "PATH.XXXXXX" beside `path` (six random letters and digits, never an existing
// file), created with `mode` less the process's umask as open() applies it, so that no caller
// has to read the umask by changing it; its descriptor (close-on-exec) and name, or fd -1 with
// errno set.
struct NewTemporary {
  int fd = -1;
  std::string path;
};
NewTemporary create_temporary_beside(const std::string& path, mode_t mode);

}  // namespace os
