// What the sample pages show: letterhead, the document's own lines, filler text and tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "sample_plan.h"

namespace samples::generator {

// Writes the document's file in its format (multi-page TIFF, JPEG or text) and returns its size
// in bytes.
std::uintmax_t write_document_file(const std::filesystem::path& file, const Document& doc);

// One scanned page waiting in a deferred queue.
void write_deferred_page(const std::filesystem::path& file, const std::string& caption,
                         uint64_t seed);

// 16 x 16 icons: a folder for a cabinet, a page for a document type or format.
void write_cabinet_icon(const std::filesystem::path& file, int cabinet_id);
void write_page_icon(const std::filesystem::path& file, int number);

}  // namespace samples::generator
