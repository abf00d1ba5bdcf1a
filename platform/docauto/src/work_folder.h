// Where visible letters go: a folder of their own, a new file for each, written whole.
#pragma once

#include <filesystem>
#include <string>

namespace docauto::detail {

// Throws AutomationError(SaveFailed) when the fallback in the temporary folder is not private.
std::filesystem::path default_work_folder();

// Writes `bytes` to "<folder>/<stem> <n><extension>" with the first n whose file does not exist
// yet (the name is reserved first, so two merges never share a file). Nothing is left behind
// when the write fails; throws AutomationError(SaveFailed).
std::filesystem::path write_new_file(const std::filesystem::path& folder, const std::string& stem,
                                     const std::string& extension, const std::string& bytes);

}  // namespace docauto::detail
