// A scan the print capture tests spool: one 300 dpi letter-size G4 page with a black box from
// 1 to 3 inches across and 1 to 2 inches down.
#pragma once

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

inline void write_letter_scan(const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    const int w = 2550, h = 3300;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    std::vector<unsigned char> line(static_cast<std::size_t>((w + 7) / 8));
    for (int y = 0; y < h; ++y) {
        std::fill(line.begin(), line.end(), 0);
        if (y >= 300 && y < 600)
            for (int x = 300; x < 900; ++x) line[static_cast<std::size_t>(x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
        TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFClose(tif);
}
