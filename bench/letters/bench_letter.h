// The benchmark's letter: 20 pages of text holding 200 distinct placeholders (ten a page), one
// more in the header and one in the footer, written once in the control's "[name]" syntax and
// once in docxtemplater's "{name}" syntax, and the one row of values they are merged from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench_letters {

inline constexpr int kPages = 20;
inline constexpr int kPlaceholdersPerPage = 10;
inline constexpr int kPlaceholders = kPages * kPlaceholdersPerPage;

enum class Syntax { Brackets, Braces };

// "p001" ... "p200".
std::string placeholder_name(int index);
// The value merged into placeholder `index` (0-based); distinct for every placeholder.
std::string placeholder_value(int index);

// Writes the letter as a template (DOTX content, whatever the file is called).
void write_letter(const std::filesystem::path& path, Syntax syntax);

// "p001, p002, ..." for SelectInit, and the row as a JSON object for the docxtemplater side.
std::string column_list();
std::string row_json();

}  // namespace bench_letters
