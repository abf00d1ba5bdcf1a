// Pixel probes on pictures of real widgets.
#pragma once

#include <QImage>
#include <cstdio>
#include <string>

#include "ui/color.h"

namespace look_probe {

// Rebuilds the pixel as a ui::RGB value and drops alpha, so it compares equal to colours built the
// same way.
inline ui::COLORREF At(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return ui::RGB(std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c)));
}

// Sum of the three channels, from 0 for black to 765 for white.
inline int Brightness(ui::COLORREF c) { return ui::GetRValue(c) + ui::GetGValue(c) + ui::GetBValue(c); }

inline bool IsGrey(ui::COLORREF c) { return ui::GetRValue(c) == ui::GetGValue(c) && ui::GetGValue(c) == ui::GetBValue(c); }

inline std::string Text(ui::COLORREF c) {
  char b[32];
  // 32 bytes hold "(255,255,255)" with room to spare.
  std::snprintf(b, sizeof b, "(%d,%d,%d)", ui::GetRValue(c), ui::GetGValue(c), ui::GetBValue(c));
  return b;
}

// The darkest pixel of a rectangle.
inline ui::COLORREF Darkest(const QImage& image, int x0, int y0, int x1, int y1) {
  // Starting from white means an empty rectangle returns white. Bounds are half-open, and on ties
  // the first pixel found is kept.
  ui::COLORREF best = ui::RGB(255, 255, 255);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (Brightness(At(image, x, y)) < Brightness(best)) best = At(image, x, y);
    }
  }
  return best;
}

}  // namespace look_probe
