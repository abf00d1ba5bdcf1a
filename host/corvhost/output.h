// Everything corvhost reports goes to standard output, one line at a time and flushed, so that
// a test or a driving process reads results in the order they happened.
#pragma once

#include <iostream>
#include <string>

namespace corvhost {

inline void print_line(const std::string& text) { std::cout << text << '\n' << std::flush; }

}  // namespace corvhost
