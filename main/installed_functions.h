// Helpers shared by the installed functions' files; not seen by the application.
#pragma once

#include <cstddef>
#include <string>

namespace corvmain::installed {

// Copies as much of the text as fits (size - 1 characters) and ends it with a NUL.
char* copy_cut(char* buffer, std::size_t size, const std::string& text);

// A static empty string for results that have nothing to say.
char* empty_text();

// Ends the process with exit code 1 after telling the user when windir is undefined or empty:
// the settings file cannot be found without it.
void require_windows_directory();

// The text of a string argument; the runtime may pass a null pointer for a missing one.
inline std::string text_of(const char* argument) { return argument ? argument : ""; }

}  // namespace corvmain::installed
