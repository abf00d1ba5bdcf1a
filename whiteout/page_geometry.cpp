/*
 * Pure arithmetic between client, page and printer pixels; no state is kept, and each function
 * takes the zoom, scroll position or resolutions it needs as arguments.
 */
#include "page_geometry.h"

#include <cmath>

namespace cvnwhite {

ui::Point ClientToImage(ui::Point client, ui::Point scroll, float zoom) {
  // At zoom 2, client x 15 with scroll 5 gives page x (15 + 5) / 2 = 10.
  return {static_cast<int>((client.x + scroll.x) / zoom), static_cast<int>((client.y + scroll.y) / zoom)};
}

std::optional<imaging::PixelRect> WhitedPagePixels(const ui::Rect& client, ui::Point scroll, float zoom) {
  // The test also rejects a zoom of 0, a negative zoom and NaN, which would otherwise divide into
  // nonsense.
  if (client.IsEmpty() || !(zoom > 0)) return std::nullopt;
  const ui::Point first = ClientToImage(client.TopLeft(), scroll, zoom);
  const ui::Point last = ClientToImage(client.BottomRight(), scroll, zoom);
  return imaging::PixelRect{first.x, first.y, last.x, last.y};
}

ui::Size ZoomedSize(int width, int height, float zoom) {
  // At zoom 0.5 a 1001 x 701 page gives 500 x 350.
  return {static_cast<int>(width * zoom), static_cast<int>(height * zoom)};
}

int RescaledScrollPosition(int old_position, int old_total, int new_total, int visible_extent) {
  // Position 300 of 1000 with a new total of 2000 and a visible extent of 800 gives 600; the
  // 64-bit product keeps new_total x old_position from overflowing int.
  if (old_total <= 0 || new_total <= visible_extent) return 0;
  return static_cast<int>(static_cast<std::int64_t>(new_total) * old_position / old_total);
}

ui::Size PrintedSize(int page_width, int page_height, double page_x_dpi, double page_y_dpi,
                     int printer_x_ppi, int printer_y_ppi) {
  const auto whole_dpi = [](double dpi) {
    // A resolution under 1, NaN, or rounding to 0 falls back to kDefaultPageDpi, so the division
    // never has a zero divisor; negative sizes and printer resolutions count as 0. A 1200-pixel
    // page at 300 dpi on a 600 ppi printer gives 600 x 1200 / 300 = 2400.
    const auto d = dpi >= 1 ? static_cast<std::uint64_t>(std::lround(dpi)) : 0;
    return d == 0 ? static_cast<std::uint64_t>(kDefaultPageDpi) : d;
  };
  const std::uint64_t cx = std::uint64_t(printer_x_ppi > 0 ? printer_x_ppi : 0) *
                           std::uint64_t(page_width > 0 ? page_width : 0) / whole_dpi(page_x_dpi);
  const std::uint64_t cy = std::uint64_t(printer_y_ppi > 0 ? printer_y_ppi : 0) *
                           std::uint64_t(page_height > 0 ? page_height : 0) / whole_dpi(page_y_dpi);
  return {static_cast<int>(cx), static_cast<int>(cy)};
}

}  // namespace cvnwhite
