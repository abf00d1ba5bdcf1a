// Where the control's children and its sizing strip go for given drawing bounds. The children
// are placed at every paint, and at every resize (a control made smaller may be wholly covered
// by its children and get no paint at all).
#pragma once

#include "ui/color.h"
#include "ui/geometry.h"

namespace nivor_treeview {

// Width kept free at the right edge for the sizing strip while ShowSplitter is set.
inline constexpr int kSplitterWidth = 10;
// Height of the row holding the filter box and the requery button.
inline constexpr int kFilterRowHeight = 20;
inline constexpr int kRequeryButtonWidth = 21;

// The strip's 3-D rectangle: light at top and left, dark at bottom and right.
inline constexpr ui::COLORREF kStripLight = ui::RGB(255, 255, 255);
inline constexpr ui::COLORREF kStripDark = ui::RGB(113, 111, 100);

struct ChildLayout {
    ui::Rect filterBox;
    ui::Rect requeryButton;
    ui::Rect tree;
    ui::Rect strip;  // empty while the splitter is off
};

// Children for drawing bounds L, T, R, B. The button's and the filter box's formulas subtract
// L a second time, which only matters for bounds not at 0,0.
ChildLayout LayOutChildren(const ui::Rect& bounds, bool showSplitter);

// The rectangles children get when the first paint creates them (before they are placed).
ChildLayout FirstChildRects(const ui::Rect& bounds);

// The strip's hit area in the client rectangle; empty while the splitter is off.
ui::Rect SizingStripHitArea(const ui::Rect& client, bool showSplitter);

}  // namespace nivor_treeview
