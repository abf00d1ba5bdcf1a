/*
 * Returns fixed menu metrics: an 8-point Tahoma font, height 19, check width 13.
 */
#include "ui/menu_font.h"

namespace ui {

NonClientMetrics GetNonClientMetrics() {
  NonClientMetrics metrics;
  metrics.menu_font = Font::FromPoints("Tahoma", 8);
  metrics.menu_height = 19;
  metrics.menu_check_width = 13;
  return metrics;
}

}  // namespace ui
