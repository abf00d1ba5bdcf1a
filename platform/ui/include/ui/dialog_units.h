// Dialog units: layouts of dialogs and property pages are written in them so that they grow
// with the font. Across, a unit is a quarter of the font's base width (half its average letter
// width, rounded); down, an eighth of its line height.
#pragma once

#include "ui/drawing_tools.h"
#include "ui/geometry.h"

namespace ui {

class DialogUnits {
 public:
  // Measures the font once.
  explicit DialogUnits(const Font& font);

  // The rectangle of cx by cy units at (x, y) units, in pixels.
  Rect Map(int x, int y, int cx, int cy) const;
  // The font's base units in pixels: four units across, eight down.
  int BaseWidth() const { return base_x_; }
  int BaseHeight() const { return base_y_; }

 private:
  int base_x_;
  int base_y_;
};

}  // namespace ui
