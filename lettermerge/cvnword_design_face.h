// What the letter control shows while its host is in design mode: its icon at the top-left
// corner and nothing else, so the container's background shows around it (at run time it has
// no window at all). The same drawing serves a container that draws the control without its
// window.
#pragma once

#include "ui/dc.h"
#include "ui/geometry.h"
#include "ui/window.h"

// The control's OnDraw: the icon at the top-left corner of the bounds, nothing else painted.
void DrawCvnwordFace(ui::DC& dc, const ui::Rect& bounds);

class CCvnwordDesignFace : public ui::Window {
public:
    CCvnwordDesignFace();

protected:
    // Nothing is erased: the container's background stays where the icon does not cover it.
    bool OnEraseBkgnd(ui::DC& dc) override;
    void OnPaint(ui::DC& dc) override;
};
