/*
 * Forwards the window's messages to the control object it refers to. For some messages the base
 * window's handler runs before the control's, for others after it.
 */
#include "treeview_ctrl_wnd.h"

#include "nivor_treeview_ctrl.h"

CTreeViewCtrlWnd::~CTreeViewCtrlWnd() {
    // A window that still exists is destroyed before the control is told the window is gone.
    if (IsWindow()) DestroyWindow();
    m_control.OnWindowGone();
}

bool CTreeViewCtrlWnd::PreTranslateMessage(const ui::Message& m) {
    // The control sees each message first; the base class gets it only when the control returns
    // false.
    return m_control.PreTranslateMessage(m) || ui::Window::PreTranslateMessage(m);
}

int CTreeViewCtrlWnd::OnCreate() {
    // The control is set up only after the base window's creation succeeds; a failure there
    // returns -1 without calling the control.
    if (ui::Window::OnCreate() == -1) return -1;
    return m_control.OnCreate();
}

void CTreeViewCtrlWnd::OnDestroy() {
    // The control tears down its part before the base window's own handling.
    m_control.OnDestroy();
    ui::Window::OnDestroy();
}

void CTreeViewCtrlWnd::OnSetFocus(ui::Window* oldFocus) {
    ui::Window::OnSetFocus(oldFocus);
    m_control.OnSetFocus();
}

void CTreeViewCtrlWnd::OnSize(int type, int cx, int cy) {
    ui::Window::OnSize(type, cx, cy);
    m_control.OnSize(cx, cy);
}

void CTreeViewCtrlWnd::OnMouseMove(std::uint32_t flags, ui::Point pt) {
    m_control.OnMouseMove(flags, pt);
}

void CTreeViewCtrlWnd::OnLButtonDown(std::uint32_t flags, ui::Point pt) {
    m_control.OnLButtonDown(flags, pt);
}

void CTreeViewCtrlWnd::OnLButtonUp(std::uint32_t flags, ui::Point pt) {
    m_control.OnLButtonUp(flags, pt);
}

// OnDraw fills the whole bounds itself.
bool CTreeViewCtrlWnd::OnEraseBkgnd(ui::DC&) { return true; }

// Drawing covers the whole client rectangle, so the background erase is skipped.
void CTreeViewCtrlWnd::OnPaint(ui::DC& dc) { m_control.OnDraw(dc, GetClientRect()); }

bool CTreeViewCtrlWnd::OnCommand(int id, int code, ui::Window* sender) {
    return m_control.OnCommand(id, code, sender) || ui::Window::OnCommand(id, code, sender);
}
