// The local path of a document's file from its base folder and its location, both as stored
// (Windows separators allowed).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base folder and location joined with "/", every "\" turned into "/"; an empty base gives the
// location alone. None when both are empty, or when the location climbs out of its base folder
// with "..", so that a stored location can never name a file elsewhere. A path that would begin
// with "-" gets "./" in front, so that no program it is handed to reads it as an option.
std::optional<std::string> DocumentFilePath(std::string_view basePath, std::string_view location);
