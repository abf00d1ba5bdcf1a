#pragma once
// Pages of a document read row by row as grey (0 black .. 255 white), whatever the file's kind,
// so that a converter holds only a few rows of the source at a time.
#include <cstdint>
#include <memory>
#include <string>

namespace fax {

struct SourcePageInfo {
    int width = 0, height = 0;         // pixels
    double xres = 200.0, yres = 200.0; // pixels per inch
    bool bilevel = false;              // black and white only: thresholded, never dithered
};

class PageSource {
public:
    virtual ~PageSource() = default;
    // Moves to the next page; false after the last. FileError naming the file when it is damaged.
    virtual bool next_page(SourcePageInfo& info) = 0;
    // The page's next row, info.width bytes.
    virtual void read_row(std::uint8_t* grey) = 0;
    // For a page that already is a fine fax page (bilevel, 1728 wide, 204 x 196): the next row
    // packed as fax rows are (kRowBytes bytes, 1 = black), when the reader can give it so;
    // false otherwise, and then read_row serves.
    virtual bool read_packed_row(std::uint8_t* packed) { return false; }
};

// The reader for a file by its extension, in any case: ".tif"/".tiff", ".fmf"/".fmp" (TIFF),
// ".bmp" (the imaging layer's reader), ".pcx", ".dcx", ".txt" (UTF-8 text). FileError naming the
// file when it is missing, not a regular file, of an unknown kind or cannot be read.
std::unique_ptr<PageSource> open_page_source(const std::string& path);

} // namespace fax
