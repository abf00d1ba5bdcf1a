// The zoom steps of the editor and when each zoom command is offered. Values are compared exactly
// as floats, so the steps land on the same values every time.
#pragma once

namespace cvnwhite {

inline constexpr float kStartZoom = 0.25f;

// Zoom in: 0.5 -> 0.75 -> 1.0 -> 1.5 -> 2.0, any other value doubled; no change at 16 or more.
float ZoomedIn(float zoom);
// Zoom out: 2.0 -> 1.5 -> 1.0 -> 0.75 -> 0.5, any other value halved; no change at 0.0625 or less.
float ZoomedOut(float zoom);

bool CanZoomIn(float zoom);      // below 16
bool CanZoomOut(float zoom);     // above 0.125
bool CanZoomNormal(float zoom);  // not exactly 1.0

}  // namespace cvnwhite
