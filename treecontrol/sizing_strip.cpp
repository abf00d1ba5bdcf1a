/*
 * Tracks a drag of the sizing strip. Press sets the dragging flag from the hit test, and Release
 * clears the flag and turns the release x into a width.
 */
#include "sizing_strip.h"

#include "treeview_layout.h"

namespace nivor_treeview {

bool CSizingStrip::Hit(const ui::Rect& client, bool showSplitter, ui::Point point) {
    return SizingStripHitArea(client, showSplitter).Contains(point);
}

bool CSizingStrip::Press(const ui::Rect& client, bool showSplitter, ui::Point point) {
    m_dragging = Hit(client, showSplitter, point);
    return m_dragging;
}

std::optional<StripRelease> CSizingStrip::Release(int x, bool allowSizing) {
    if (!m_dragging) return std::nullopt;
    m_dragging = false;
    // For example, a release at x 100 gives width 105 and resizes. A release at x 30 or less never
    // resizes.
    return StripRelease{x + kSizingWidthOffset, x > kMinSizingX && allowSizing};
}

}  // namespace nivor_treeview
