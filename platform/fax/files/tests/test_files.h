// Page files the tests write themselves: a white page of a given physical size with a black
// box at a known place, in every kind the converter reads, and probes of the fax pages made.
#pragma once

#include "fax/fax_file.h"

#include <string>
#include <vector>

namespace fax_test {

// A page in inches with a box (in inches from the top left corner) of the given grey.
struct PagePicture {
    double width_in = 8.5, height_in = 11.0;
    double box_left = 1.0, box_top = 1.0, box_right = 3.0, box_bottom = 2.0;
    int box_grey = 0; // 0 black .. 255 white
};

// Grey value at pixel (x, y) of a picture rendered at the given resolution.
int picture_grey(const PagePicture& p, double xres, double yres, int x, int y);

// PaletteEightBitMap: a colour map holding 8-bit values in its 16-bit entries, as some writers
// store it.
enum class TiffKind { BilevelG4, GreyLzw, RgbDeflate, PaletteNone, PaletteEightBitMap, GreyTiledLzw };
void write_tiff(const std::string& path, TiffKind kind, double xres, double yres,
                const std::vector<PagePicture>& pages);
void write_bmp(const std::string& path, double dpi, const PagePicture& page, bool colour);
// 1-bit or 256-colour PCX; a DCX holds one PCX image per page.
void write_pcx(const std::string& path, double dpi, const PagePicture& page, bool indexed8);
void write_dcx(const std::string& path, double dpi, const std::vector<PagePicture>& pages);

// The fraction of black pixels of a fax page inside a box in inches.
double black_fraction(const fax::FaxPage& page, double lines_per_inch, double left, double top,
                      double right, double bottom);

} // namespace fax_test
