#include "ovdate_ctrl_wnd.h"

#include "ovdate_ctrl.h"
#include "ui/dc.h"

CovDateCtrlWnd::~CovDateCtrlWnd() { m_control.OnWindowGone(); }

bool CovDateCtrlWnd::OnEraseBkgnd(ui::DC&) { return true; }  // the paint fills everything

void CovDateCtrlWnd::OnPaint(ui::DC& dc) {
    if (!m_backBrush) m_backBrush = m_control.AmbientBackColor();
    dc.FillSolidRect(GetClientRect(), *m_backBrush);
}
