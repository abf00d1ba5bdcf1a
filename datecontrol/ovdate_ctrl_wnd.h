// The window of the date control: a child of the host's widget whose paint goes to the
// control. Until the layout pass places the children, the control's face is its background.
#pragma once

#include <optional>

#include "ui/color.h"
#include "ui/window.h"

class CovDateCtrl;

class CovDateCtrlWnd : public ui::Window {
public:
    explicit CovDateCtrlWnd(CovDateCtrl& control) : m_control(control) {}
    ~CovDateCtrlWnd() override;

protected:
    bool OnEraseBkgnd(ui::DC& dc) override;
    void OnPaint(ui::DC& dc) override;

private:
    CovDateCtrl& m_control;
    // The back brush's colour: the container's ambient back colour at the first paint, kept.
    std::optional<ui::COLORREF> m_backBrush;
};
