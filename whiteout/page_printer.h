// Printing one page: at the size its resolution gives on the printer, 100 printer pixels in
// from the paper's corner, with transparency and alpha laid over white.
#pragma once

#include <string>

#include "imaging/image.h"
#include "ui/dc.h"
#include "ui/geometry.h"

class QPrinter;

namespace cvnwhite {

// Where the page lands on a printer of this resolution, in printer pixels.
ui::Rect PrintedRect(const imaging::Image& page, int printer_x_ppi, int printer_y_ppi);

// Draws the page on a printing DC.
void PrintPageOn(ui::DC& dc, const imaging::Image& page);

// Prints the page as one sheet. A PDF file gets a sheet that fits the printed page with the same
// margin on every side. Returns an error text, empty on success.
std::string PrintPage(const imaging::Image& page, QPrinter& printer);

}  // namespace cvnwhite
