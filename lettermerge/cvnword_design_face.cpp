#include "cvnword_design_face.h"

#include "cvnword_icon.h"
#include "ui/dc.h"

void CCvnwordDesignFace::OnPaint(ui::DC& dc) {
    // The container's plain icon drawing, at the system's icon size; the rest stays the
    // container's.
    dc.DrawIcon(0, 0, cvnword::ControlIcon(), cvnword::kDrawnIconPixels, cvnword::kDrawnIconPixels);
}
