// Pens, brushes and fonts: plain values that a DC selects; selecting one returns the previous.
#pragma once

#include <memory>
#include <string>

#include "ui/color.h"

namespace ui {

class Bitmap;

enum PenStyle : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6,
};

struct Pen {
  int style = PS_SOLID;
  int width = 1;  // 0 counts as 1
  COLORREF color = RGB(0, 0, 0);

  static Pen Solid(COLORREF c, int width = 1) { return {PS_SOLID, width, c}; }
  static Pen Dashed(COLORREF c) { return {PS_DASH, 1, c}; }
  static Pen Dotted(COLORREF c) { return {PS_DOT, 1, c}; }
  static Pen Null() { return {PS_NULL, 0, 0}; }
  friend bool operator==(const Pen&, const Pen&) = default;
};

enum HatchStyle : int {
  HS_HORIZONTAL = 0,
  HS_VERTICAL = 1,
  HS_FDIAGONAL = 2,  // falling from top left to bottom right
  HS_BDIAGONAL = 3,  // rising from bottom left to top right
  HS_CROSS = 4,
  HS_DIAGCROSS = 5,
};

// A solid brush, a hatch (8 x 8 pixel pattern in the brush colour; its gaps take the DC's
// background colour in opaque mode and stay untouched in transparent mode), a pattern bitmap
// that repeats, or the null brush that paints nothing.
struct Brush {
  enum class Kind { Null, Solid, Hatch, Pattern };
  Kind kind = Kind::Solid;
  COLORREF color = RGB(255, 255, 255);
  int hatch = HS_HORIZONTAL;
  std::shared_ptr<const Bitmap> pattern;

  static Brush Solid(COLORREF c) { return {Kind::Solid, c, 0, nullptr}; }
  static Brush Hatch(int style, COLORREF c) { return {Kind::Hatch, c, style, nullptr}; }
  static Brush Null() { return {Kind::Null, 0, 0, nullptr}; }
  static Brush SysColor(int index) { return Solid(GetSysColor(index)); }
  static Brush Pattern(std::shared_ptr<const Bitmap> bitmap) {
    return {Kind::Pattern, 0, 0, std::move(bitmap)};
  }
  friend bool operator==(const Brush&, const Brush&) = default;
};

enum FontWeight : int { FW_NORMAL = 400, FW_BOLD = 700 };

// A font by face name and character height in pixels. Faces of the system's desktop ("MS Sans
// Serif", "Tahoma", "Arial", "Times New Roman", "Courier New" ...) are drawn with the metric
// compatible faces installed here (Liberation), so text measures the same on every machine.
struct Font {
  std::string face = "MS Sans Serif";
  int height = 11;  // character (em) height in pixels; 11 is 8 points on a 96-dpi screen
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;

  // Height from a size in points on a 96-dpi screen (8 points give 11 pixels).
  static Font FromPoints(const std::string& face, double points, bool bold = false, bool italic = false);
  bool IsBold() const { return weight >= 600; }
  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace ui
