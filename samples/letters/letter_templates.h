// The sample letter templates: a patient letter with placeholders in its body, header and footer,
// and an enclosure whose content a merge pastes where "[unformatted_file_name]" stands.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace samples::letters {

inline constexpr const char* kLetterFile = "Patient letter.dot";
inline constexpr const char* kEnclosureFile = "Enclosure.docx";

// The placeholder names the letter uses (without brackets), in the order they first appear.
// "unformatted_file_name" is among them: it marks where the enclosure goes.
const std::vector<std::string>& letter_placeholders();

// Word-processor templates are written whole; both throw docauto::AutomationError when the
// file cannot be written.
void write_letter_template(const std::filesystem::path& path);
void write_enclosure(const std::filesystem::path& path);

// Writes both into the folder (made when missing) under their usual names.
void write_letter_samples(const std::filesystem::path& folder);

}  // namespace samples::letters
