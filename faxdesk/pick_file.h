// The file-open dialog of the send form, through the window layer's dialog service.
#pragma once

#include <string>

namespace faxdesk {

// `filter` alternates descriptions and patterns, each ended by a character 0, the list ended
// by one more 0 (the monitor's filter texts; the final 0 may be the end of the text). Returns
// the chosen path, or "" when the user cancels. The path comes back whole, however long.
std::string PickFile(const std::string& filter);

// The filter in the dialog service's "description|pattern|...||" form.
std::string DialogFilter(const std::string& filter);

}  // namespace faxdesk
