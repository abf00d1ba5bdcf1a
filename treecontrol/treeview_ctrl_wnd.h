// The window of the tree control: a child of the host's widget whose messages go to the
// control object. The control object outlives it or deletes it; when the host's widget goes
// first and takes this window with it, the control's children are handed back to the control
// rather than deleted with it.
#pragma once

#include "ui/window.h"

class CNIVOR_TreeViewCtrl;

class CTreeViewCtrlWnd : public ui::Window {
public:
    explicit CTreeViewCtrlWnd(CNIVOR_TreeViewCtrl& control) : m_control(control) {}
    ~CTreeViewCtrlWnd() override;

protected:
    bool PreTranslateMessage(const ui::Message& m) override;
    int OnCreate() override;
    void OnDestroy() override;
    void OnSetFocus(ui::Window* oldFocus) override;
    void OnSize(int type, int cx, int cy) override;
    void OnMouseMove(std::uint32_t flags, ui::Point pt) override;
    void OnLButtonDown(std::uint32_t flags, ui::Point pt) override;
    void OnLButtonUp(std::uint32_t flags, ui::Point pt) override;
    bool OnEraseBkgnd(ui::DC& dc) override;
    void OnPaint(ui::DC& dc) override;
    bool OnCommand(int id, int code, ui::Window* sender) override;

private:
    CNIVOR_TreeViewCtrl& m_control;
};
