/*
 * Routes the window's life cycle, paint, focus and pre-translated messages to the owning control.
 * Creation can still fail in the base window before the control is told, and destroying the window
 * tells the control it is gone.
 */
#include "ovdate_ctrl_wnd.h"

#include "ovdate_ctrl.h"
#include "ui/dc.h"

CovDateCtrlWnd::~CovDateCtrlWnd() { m_control.OnWindowGone(); }

int CovDateCtrlWnd::OnCreate() {
    if (ui::Window::OnCreate() == -1) return -1;
    m_control.OnWindowCreated();
    return 0;
}

bool CovDateCtrlWnd::OnEraseBkgnd(ui::DC&) { return true; }  // the layout pass fills everything

void CovDateCtrlWnd::OnPaint(ui::DC& dc) { m_control.OnDraw(dc, GetClientRect()); }

bool CovDateCtrlWnd::PreTranslateMessage(const ui::Message& m) {
    if (m_control.PreTranslateMessage(m)) return true;
    return ui::Window::PreTranslateMessage(m);
}

void CovDateCtrlWnd::OnSetFocus(ui::Window* old) {
    ui::Window::OnSetFocus(old);
    m_control.OnSetFocus(old);
}
