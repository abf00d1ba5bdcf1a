// What the letter control shows while its host is in design mode: its icon at the top-left
// corner and nothing else (at run time it has no window at all).
#pragma once

#include "ui/window.h"

class CCvnwordDesignFace : public ui::Window {
protected:
    void OnPaint(ui::DC& dc) override;
};
