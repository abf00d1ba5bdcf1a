/*
 * Computes the rectangles of the filter box, the requery button, the tree and the sizing strip
 * from drawing bounds. When the splitter is shown, its width is taken off the right side of the
 * button, the tree and the filter box.
 */
#include "treeview_layout.h"

namespace nivor_treeview {

ChildLayout LayOutChildren(const ui::Rect& b, bool showSplitter) {
    // For bounds 0,0,200,300 with the splitter on, s is 10. The button starts at x 169 and is 21
    // wide. The tree starts at 0,20, is 190 wide and 280 high. The filter box is 168 wide. The
    // strip starts at x 193 and is 4 wide.
    const int s = showSplitter ? kSplitterWidth : 0;
    ChildLayout layout;
    layout.requeryButton = ui::Rect::FromSize(b.right - b.left - kRequeryButtonWidth - s, b.top,
                                              kRequeryButtonWidth + b.left, kFilterRowHeight);
    layout.tree = ui::Rect::FromSize(b.left, b.top + kFilterRowHeight, b.right - s - b.left,
                                     b.bottom - b.top - kFilterRowHeight);
    layout.filterBox = ui::Rect::FromSize(b.left, b.top, b.right - 2 * b.left - 22 - s,
                                          kFilterRowHeight);
    if (showSplitter) layout.strip = ui::Rect::FromSize(b.right - s + 3, b.top, 4, b.bottom - b.top);
    return layout;
}

// These are edge rectangles that ignore the splitter, unlike the ones from LayOutChildren.
ChildLayout FirstChildRects(const ui::Rect& b) {
    ChildLayout layout;
    layout.filterBox = {b.left, b.top, b.right - b.left - 22, b.top + kFilterRowHeight};
    layout.requeryButton = {b.right - b.left - kRequeryButtonWidth, b.top, b.right,
                            b.top + kFilterRowHeight};
    layout.tree = {b.left, b.top + kFilterRowHeight, b.right, b.bottom};
    return layout;
}

ui::Rect SizingStripHitArea(const ui::Rect& client, bool showSplitter) {
    if (!showSplitter) return {};
    // A band 4 pixels wide, lying 3 to 7 pixels in from the right edge and starting 2 below the
    // top.
    return {client.right - 7, client.top + 2, client.right - 3, client.bottom};
}

}  // namespace nivor_treeview
