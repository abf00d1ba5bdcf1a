// The application names the controls give the driver in their connection texts (APP=).
#pragma once

#include <string_view>

inline constexpr std::string_view kTreeControlAppName = "NIVOR TreeView Control";
inline constexpr std::string_view kLetterControlAppName = "Corvane";
