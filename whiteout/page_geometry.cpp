#include "page_geometry.h"

#include <cmath>

namespace cvnwhite {

ui::Point ClientToImage(ui::Point client, ui::Point scroll, float zoom) {
  return {static_cast<int>((client.x + scroll.x) / zoom), static_cast<int>((client.y + scroll.y) / zoom)};
}

std::optional<imaging::PixelRect> CoveredPagePixels(const ui::Rect& client, ui::Point scroll, float zoom) {
  if (client.IsEmpty() || !(zoom > 0)) return std::nullopt;
  const ui::Point first = ClientToImage(client.TopLeft(), scroll, zoom);
  // The far edge lies just outside the rectangle: the last pixel is the one drawn just before it,
  // also when the edge falls inside a page pixel at a zoom above 1.
  const auto last = [zoom](int edge) { return static_cast<int>(std::ceil(edge / double(zoom))) - 1; };
  imaging::PixelRect r{first.x, first.y, last(client.right + scroll.x), last(client.bottom + scroll.y)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

ui::Size ZoomedSize(int width, int height, float zoom) {
  return {static_cast<int>(width * zoom), static_cast<int>(height * zoom)};
}

int RescaledScrollPosition(int old_position, int old_total, int new_total, int visible_extent) {
  if (old_total <= 0 || new_total <= visible_extent) return 0;
  return static_cast<int>(static_cast<std::int64_t>(new_total) * old_position / old_total);
}

ui::Size PrintedSize(int page_width, int page_height, double page_x_dpi, double page_y_dpi,
                     int printer_x_ppi, int printer_y_ppi) {
  const auto whole_dpi = [](double dpi) {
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
