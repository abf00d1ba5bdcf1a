// The desktop's base folders for configuration and data, from the XDG variables or their
// defaults. Private to the os layer.
#pragma once

#include <string>
#include <vector>

namespace os::xdg {

// $XDG_CONFIG_HOME (or ~/.config), then each of $XDG_CONFIG_DIRS (or /etc/xdg).
std::vector<std::string> config_folders();
// $XDG_DATA_HOME (or ~/.local/share), then each of $XDG_DATA_DIRS (or /usr/local/share:/usr/share).
std::vector<std::string> data_folders();

// The file's lines with the line ending removed; none when it cannot be read.
std::vector<std::string> read_lines(const std::string& path);

}  // namespace os::xdg
