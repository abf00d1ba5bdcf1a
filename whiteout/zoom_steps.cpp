/*
 * Moves the zoom one step in or out, doubling or halving except for stops at 0.75 and 1.5, and
 * tells which zoom commands apply.
 */
#include "zoom_steps.h"

namespace cvnwhite {

float ZoomedIn(float zoom) {
  if (zoom >= 16.0f) return zoom;
  if (zoom == 0.5f) return 0.75f;
  if (zoom == 0.75f) return 1.0f;
  if (zoom == 1.0f) return 1.5f;
  if (zoom == 1.5f) return 2.0f;
  return zoom * 2.0f;
}

float ZoomedOut(float zoom) {
  if (zoom <= 0.0625f) return zoom;
  if (zoom == 2.0f) return 1.5f;
  if (zoom == 1.5f) return 1.0f;
  if (zoom == 1.0f) return 0.75f;
  if (zoom == 0.75f) return 0.5f;
  return zoom / 2.0f;
}

bool CanZoomIn(float zoom) { return zoom < 16.0f; }
// At 0.125 zoom out stops being offered, though ZoomedOut would still return 0.0625.
bool CanZoomOut(float zoom) { return zoom > 0.125f; }
bool CanZoomNormal(float zoom) { return zoom != 1.0f; }

}  // namespace cvnwhite
