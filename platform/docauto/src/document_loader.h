// Reading templates and documents from disk, with a clear error for each kind of file that is
// not what the word processor could open.
#pragma once

#include <filesystem>
#include <memory>

#include "word_package.h"

namespace docauto::detail {

// Only regular files are read, and none beyond a size limit: a named pipe, a device or a huge
// file is refused before its content is read.

// An Office Open XML template (or document), whatever its file is called.
std::unique_ptr<WordPackage> load_template(const std::filesystem::path& path);
// A DOCX/DOTX package, or a plain text file (UTF-8, UTF-16 with a byte order mark, else
// Windows-1252) made into one paragraph a line. Any other file (a page image, a PDF, an
// archive) is refused: its bytes are not text.
std::unique_ptr<WordPackage> load_document(const std::filesystem::path& path);
// A document with one empty paragraph.
std::unique_ptr<WordPackage> blank_document();

}  // namespace docauto::detail
