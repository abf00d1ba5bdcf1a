// Arithmetic between the view, the page and the printer: which page pixels a dragged rectangle
// covers, where the scroll position goes when the zoom changes, how large the page prints.
#pragma once

#include <cstdint>
#include <optional>

#include "imaging/pixel.h"
#include "ui/geometry.h"

namespace cvnwhite {

// Page pixel under a client point: (client + scroll position) / zoom, truncated toward zero.
ui::Point ClientToImage(ui::Point client, ui::Point scroll, float zoom);

// The page pixels whitened for a normalised client rectangle at this zoom and scroll position:
// from the pixel under its top-left corner to the pixel under its bottom-right corner, both
// included (each corner mapped by ClientToImage). At zoom 0.25 the band from 10,20 to 50,60
// whitens columns 40 to 200 and rows 80 to 240. Nothing for an empty rectangle. Not limited to
// the page.
std::optional<imaging::PixelRect> WhitedPagePixels(const ui::Rect& client, ui::Point scroll, float zoom);

// The scaled page size: width x zoom and height x zoom, both truncated.
ui::Size ZoomedSize(int width, int height, float zoom);

// The scroll position along one axis after the total size changed from old_total to new_total:
// kept at the same part of the page when the page is larger than the visible extent, else 0.
int RescaledScrollPosition(int old_position, int old_total, int new_total, int visible_extent);

// Resolution taken for a page file that gives none.
inline constexpr double kDefaultPageDpi = 96.0;

// Printed size in printer pixels: printer pixels per inch x page pixels / page dots per inch,
// in whole pixels. A page without a resolution prints at kDefaultPageDpi.
ui::Size PrintedSize(int page_width, int page_height, double page_x_dpi, double page_y_dpi,
                     int printer_x_ppi, int printer_y_ppi);

// The printed page's top-left corner, in printer pixels from the paper's corner.
inline constexpr int kPrintOffset = 100;

}  // namespace cvnwhite
