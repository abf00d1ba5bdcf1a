// A list of same-sized images drawn by index (the node images of a tree, a menu's icons).
#pragma once

#include <string>
#include <vector>

#include "ui/bitmap.h"
#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {

class DC;

enum ImageListDrawStyle : unsigned {
  ILD_NORMAL = 0x0000,       // over the list's background colour when one is set
  ILD_TRANSPARENT = 0x0001,  // transparent parts stay untouched
  ILD_BLEND25 = 0x0002,      // blended 25 % with the highlight colour
  ILD_FOCUS = ILD_BLEND25,
  ILD_BLEND50 = 0x0004,      // blended 50 % with the highlight colour
  ILD_SELECTED = ILD_BLEND50,
};

constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

class ImageList {
 public:
  ImageList(int cx = 16, int cy = 16);

  // Each returns the index of the (first) image added, or -1 when nothing was added.
  int Add(const Icon& icon);  // scaled to the list's size when it differs
  // A strip of images side by side, each the list's width; mask-coloured pixels are transparent.
  int Add(const Bitmap& strip, COLORREF mask);
  // A PNG (or other image) file or ":/resource": a strip when it is wider than one image.
  int AddFromFile(const std::string& path, COLORREF mask = CLR_NONE);
  bool Replace(int index, const Icon& icon);
  // -1 removes every image.
  bool Remove(int index);

  int GetImageCount() const { return int(images_.size()); }
  Size GetIconSize() const { return {cx_, cy_}; }
  Icon GetIcon(int index) const;
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const { return bk_color_; }

  // False for an index out of range.
  bool Draw(DC& dc, int index, Point at, unsigned style) const;

 private:
  QImage Fit(const QImage& image) const;

  int cx_;
  int cy_;
  COLORREF bk_color_ = CLR_NONE;
  std::vector<QImage> images_;  // ARGB32 premultiplied, cx x cy
};

// The small (16 x 16) icon for files of a name's type ("report.pdf", "*.tif"), found by the
// name alone, without touching the disk: the desktop theme's icon for the type when there is
// one, else a drawn page marked with the extension.
Icon FileTypeIcon(const std::string& file_name, int size = 16);

}  // namespace ui
