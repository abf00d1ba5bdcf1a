// What the control asks of its drop-down calendar. The calendar's library builds on the
// control shell, so the shell holds the calendar through this link and gets it from a factory
// that the calendar's library installs (InstallDateCalendar); without one the control has no
// calendar and its drop button fires Click only.
#pragma once

#include "ui/color.h"

namespace ui {
class Window;
}

class CCalendarLink {
public:
    virtual ~CCalendarLink() = default;
    // Opens (or re-opens) the pop-up with its corner (0 TL, 1 TR, 2 BR, 3 BL) at x, y on the
    // screen, for the start date (0), the end date (1) or the range (2).
    virtual void OpenAt(int x, int y, int corner, int target) = 0;
    virtual bool IsOpen() const = 0;
    // The pop-up's window exists and it (or one of its lists) has the focus.
    virtual bool HasFocusInside() const = 0;
    // Destroys the pop-up's window without writing anything.
    virtual void Close() = 0;
    // The colour caches, with translated colours.
    virtual void SetHighlightColor(ui::COLORREF c) = 0;
    virtual void SetBackColor(ui::COLORREF c) = 0;
    virtual void SetForeColor(ui::COLORREF c) = 0;
    virtual void SetGrayedColor(ui::COLORREF c) = 0;
    // The pop-up's window while it is open, else null.
    virtual ui::Window* GetWindow() const = 0;
};
