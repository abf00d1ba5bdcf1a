// Reading the application's plain-text files.
#pragma once

#include <string>

namespace runtime::detail {

enum class FileStatus { Ok, Missing, Unreadable };

// Reads a whole regular file. Missing: no such file; Unreadable: anything else that stops the
// read (a folder, no permission, an I/O error), with the reason in *error.
FileStatus read_file(const std::string& path, std::string* out, std::string* error);
bool read_file_text(const std::string& path, std::string* out, std::string* error);

std::string join_path(const std::string& folder, const std::string& name);

// A name the application may use for one of its own files: letters, digits, "_", "-", "." and
// no ".." or "/", so that a screen name from a procedure never reaches outside the folder.
bool is_plain_file_name(const std::string& name);

}  // namespace runtime::detail
