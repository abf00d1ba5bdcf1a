// Whether a window of the program is loaded: shown or hidden, it exists as a top-level window
// with that object name.
#pragma once

#include <string>

namespace faxdesk {

// True when a top-level window's name equals `name` exactly (letter case counts).
bool IsFormLoaded(const std::string& name);

}  // namespace faxdesk
