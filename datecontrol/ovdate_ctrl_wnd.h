// The window of the date control: a child of the host's widget whose paint goes to the
// control's layout pass, whose keys and mouse messages go through the control's pre-translation.
#pragma once

#include <optional>

#include "ui/color.h"
#include "ui/window.h"

class CovDateCtrl;

class CovDateCtrlWnd : public ui::Window {
public:
    explicit CovDateCtrlWnd(CovDateCtrl& control) : m_control(control) {}
    ~CovDateCtrlWnd() override;

    bool PreTranslateMessage(const ui::Message& m) override;

protected:
    int OnCreate() override;
    bool OnEraseBkgnd(ui::DC& dc) override;
    void OnPaint(ui::DC& dc) override;
    void OnSetFocus(ui::Window* old) override;

private:
    CovDateCtrl& m_control;
};
