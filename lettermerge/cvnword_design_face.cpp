#include "cvnword_design_face.h"

#include "cvnword_icon.h"

void DrawCvnwordFace(ui::DC& dc, const ui::Rect& bounds) {
    // The container's plain icon drawing, at the system's icon size.
    dc.DrawIcon(bounds.left, bounds.top, cvnword::ControlIcon(), cvnword::kDrawnIconPixels,
                cvnword::kDrawnIconPixels);
}

CCvnwordDesignFace::CCvnwordDesignFace() {
    // What lies below (the container) shows through where the face paints nothing.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool CCvnwordDesignFace::OnEraseBkgnd(ui::DC&) { return true; }

void CCvnwordDesignFace::OnPaint(ui::DC& dc) { DrawCvnwordFace(dc, GetClientRect()); }
