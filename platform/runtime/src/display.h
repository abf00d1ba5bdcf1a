// What the user sees outside the screen itself: messages, errors and printed lines, each shown
// in the terminal and written to the trace.
#pragma once

#include <string>

namespace runtime::detail {

void show_message(const std::string& text);  // stdout, "message: T"
void show_error(const std::string& text);    // stderr, "error: T"
void print_line(const std::string& text);    // stdout, "print: T"
// The reason behind a failure that the caller reports in its own words: stderr, "KIND: T".
void show_detail(const std::string& kind, const std::string& text);
// Writes lines to stdout without tracing them (the screen's picture).
void write_terminal(const std::string& text);
// The last few messages, errors and printed lines, for the foot of a redrawn screen.
std::string recent_lines();

}  // namespace runtime::detail
