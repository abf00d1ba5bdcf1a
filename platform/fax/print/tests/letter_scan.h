// A scan the print capture tests spool: one 300 dpi letter-size G4 page with a black box from
// 1 to 3 inches across and 1 to 2 inches down.
#pragma once

#include "tiff_pages.h"

#include <cstdint>
#include <string>

inline void write_letter_scan(const std::string& path) {
    test_pages::TiffPage page;
    page.width = 2550;
    page.height = 3300;
    page.xres = page.yres = 300;
    page.fill_row = [](int y, std::uint8_t* line) {
        if (y >= 300 && y < 600)
            for (int x = 300; x < 900; ++x) test_pages::set_bit(line, x);
    };
    test_pages::write_tiff_pages(path, {page});
}
