// The side of a control object that a host places on screen. Controls are Qt widgets: the
// control creates its window as a child of the widget the host gives, and destroys it when
// asked (the host asks before it destroys that parent or lets go of the object).
#pragma once

#include <QSize>

#include "automation/control_site.h"
#include "automation/type_info.h"

class QPainter;
class QRect;
class QWidget;

namespace automation {

class WindowedControl {
public:
    virtual ~WindowedControl() = default;

    // The host's site, given before anything else; null when the host takes it away. The
    // site outlives every call the control makes on it until it is taken away.
    virtual void set_site(ControlSite* site) = 0;
    // An ambient property changed (kAmbientUserMode ...; kDispIdUnknown for all of them).
    virtual void ambient_changed(DispId id) { (void)id; }

    // A control that is invisible at run time creates no window then (create_window gives
    // null) and is driven only through automation.
    virtual bool invisible_at_run_time() const { return false; }

    // Creates the control's window as a child of `parent`, placed at (0, 0) with the current
    // extent, and returns it; null when the control has no window. A second call while the
    // window exists returns the same window.
    virtual QWidget* create_window(QWidget* parent) = 0;
    virtual void destroy_window() = 0;
    virtual QWidget* window() const = 0;

    // The size the control would like, for a host that lets it choose.
    virtual QSize preferred_size() const = 0;
    // The host gives the control its size (the window follows when it exists).
    virtual void set_extent(QSize size) = 0;

    // Draws what the control shows into the painter's bounds without a window (a host's
    // print or preview); false for a control that cannot.
    virtual bool draw_windowless(QPainter& painter, const QRect& bounds) {
        (void)painter, (void)bounds;
        return false;
    }
};

}  // namespace automation
