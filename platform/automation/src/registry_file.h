// The class registry's file as text: its three kinds of sections (classes, type libraries,
// component categories) read and written. The Registry edits the records in between.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/registry.h"

namespace automation::detail {

struct RegistryContent {
    std::vector<ClassEntry> classes;
    std::vector<TypeLibraryEntry> type_libraries;
    std::vector<CategoryEntry> categories;
};

// Throws std::runtime_error naming the file and line of a malformed part.
RegistryContent parse_registry(const std::filesystem::path& path, const std::string& content);
std::string serialise_registry(const RegistryContent& content);

// "{id} 1.0" as a class names its type library, and back; nothing when the text is not one.
std::string type_library_ref_text(const TypeLibraryRef& ref);
std::optional<TypeLibraryRef> parse_type_library_ref(std::string_view text);

std::string trim(std::string_view s);
// A value for one line of the file: no line break, no blanks at its ends.
bool one_line(std::string_view text);

}  // namespace automation::detail
