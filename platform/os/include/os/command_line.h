// Command lines written for Windows programs, split into arguments the way the Windows C
// run-time splits them.
#pragma once

#include <string>
#include <vector>

namespace os {

// The program name ends at the first blank outside quotes and takes no escapes. In the other
// arguments: blanks outside quotes separate; 2n backslashes before a quote give n backslashes
// and the quote opens or closes quoting; 2n+1 backslashes before a quote give n backslashes
// and a literal quote; other backslashes are literal; "" inside quotes is a literal quote.
std::vector<std::string> split_command_line(const std::string& command_line);

}  // namespace os
