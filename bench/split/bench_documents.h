// The multi-page TIFF files the splitting benchmark works on, drawn here so that every run
// measures the same kind of document: a long fax and a shorter colour scan.
#pragma once

#include <string>

namespace bench_split {

// Letter-like pages of typed text, 1728 x 2200 at 200 dpi, bilevel, CCITT Group 4, one strip
// a page, each page different.
void write_fax_document(const std::string& path, int pages);

// Scanned colour pages, 850 x 1100 RGB at 100 dpi: paper with a little noise, coloured text,
// a heading band and a photograph; LZW with horizontal prediction, libtiff's default strips.
void write_colour_document(const std::string& path, int pages);

}  // namespace bench_split
