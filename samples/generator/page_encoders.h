// Encoders for the files of the sample base. Each file is written whole: to a temporary file
// beside it, then renamed. Failures throw std::runtime_error naming the file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "page_canvas.h"

namespace samples::generator {

// Bilevel pages, CCITT Group 4, one directory a page; dark pixels become black.
void write_tiff_g4(const std::filesystem::path& file, const std::vector<PageCanvas>& pages,
                   int dpi);
void write_jpeg(const std::filesystem::path& file, const PageCanvas& picture, int quality, int dpi);
// 24-bit Windows bitmap.
void write_bmp(const std::filesystem::path& file, const PageCanvas& picture);
void write_text_file(const std::filesystem::path& file, const std::string& text);

}  // namespace samples::generator
