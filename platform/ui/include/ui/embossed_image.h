// A picture drawn in the disabled state: embossed in the 3-D colours, the way a disabled menu
// item or toolbar button shows its icon.
#pragma once

#include "ui/geometry.h"

namespace ui {

class DC;
class ImageList;

// The image's dark opaque pixels (the lines and dark areas that make its shape; light and
// transparent ones drop out) are drawn in button highlight one pixel right and down, then in
// button shadow at the point. False for an index out of range.
bool DrawEmbossed(DC& dc, const ImageList& images, int index, Point at);

}  // namespace ui
