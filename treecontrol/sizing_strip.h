// The drag of the sizing strip at the control's right edge: a press on the strip starts it,
// the release reports the width the user asked for. A release that ends some other press (the
// control also holds the mouse while a fill starts) is no drag of the strip.
#pragma once

#include <optional>

#include "ui/geometry.h"

namespace nivor_treeview {

// Below this release x the control never resizes itself.
inline constexpr int kMinSizingX = 30;
// The strip's x offset to the control's new width.
inline constexpr int kSizingWidthOffset = 5;

struct StripRelease {
    int width = 0;        // ChangeSize's argument
    bool resize = false;  // the control resizes itself to `width`
};

class CSizingStrip {
public:
    // Whether the point shows the west-east sizing arrow.
    static bool Hit(const ui::Rect& client, bool showSplitter, ui::Point point);

    // A press: true when it starts a drag (the control then takes the mouse).
    bool Press(const ui::Rect& client, bool showSplitter, ui::Point point);
    // The release at client x; nothing when no drag of the strip was going on.
    std::optional<StripRelease> Release(int x, bool allowSizing);
    // The drag ends without a release (the mouse was taken away).
    void Abandon() { m_dragging = false; }

    bool Dragging() const { return m_dragging; }

private:
    bool m_dragging = false;
};

}  // namespace nivor_treeview
