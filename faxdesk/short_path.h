// The system's short form of a path, which the monitor gives the print capture. This platform
// keeps no second, short name of a file; its form of a path is the canonical one (absolute,
// every link resolved), and a blank in it harms nothing because file names here never pass
// through a command interpreter. The query is a function so that a test can stand in for a
// system that has short names.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace faxdesk {

// nullopt when the system gives no short form (the path does not exist).
using ShortPathQuery = std::function<std::optional<std::string>(const std::string& path)>;

// The system's answer: the canonical path; a "/" at the end of the question stays at the end.
std::optional<std::string> SystemShortPath(const std::string& path);

}  // namespace faxdesk
