// Profile (INI) files with the Windows rules: sections and keys match without regard to case,
// values are trimmed, a file named without a folder lives in the Windows directory, and every
// write replaces the whole file at once so a reader never sees half of it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace os::profile {

// Where a profile named `file` lives: the name itself when it holds a "/", else the Windows
// directory joined with it; nothing when that directory is not set.
std::optional<std::string> resolve(const std::string& file);

// The key's value (trimmed; one pair of enclosing quotes removed), or nothing when the file,
// the section or the key is missing.
std::optional<std::string> read(const std::string& section, const std::string& key,
                                const std::string& file);

// Copies the value, or `fallback` when there is none, into `buffer` of `size` bytes, cut to
// size - 1 characters and NUL-terminated; returns the number of characters copied.
std::size_t get_string(const std::string& section, const std::string& key, const char* fallback,
                       char* buffer, std::size_t size, const std::string& file);

// Sets the key to the value: an existing key is replaced where it stands, a missing key is
// added at the end of its section, a missing section at the end of the file, a missing file
// is created. False when the file cannot be written (nothing is changed then).
bool write(const std::string& section, const std::string& key, const std::string& value,
           const std::string& file);

}  // namespace os::profile
