// What a host offers the control it holds: ambient properties, the notices a control sends
// about its own properties, a say in the control's size, and host services.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QSize>

#include "automation/type_info.h"

class QWidget;

namespace automation {

// Ids of the ambient properties, for WindowedControl::ambient_changed.
inline constexpr DispId kAmbientBackColor = -701;
inline constexpr DispId kAmbientFont = -703;
inline constexpr DispId kAmbientUserMode = -709;

// The service name under which a host offers its ui::DialogService (message boxes, file and
// colour dialogs). A control installs it into its own copy of the window layer when it gets
// its site, so that a scripted host answers every dialog and none of them blocks.
inline constexpr const char* kDialogServiceName = "ui.DialogService";

// A font as automation describes it; an empty name means the host's default font.
struct FontDesc {
    std::string name;
    double point_size = 8.0;
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

class ControlSite {
public:
    virtual ~ControlSite() = default;

    // True at run time, false while the container is in design mode.
    virtual bool ambient_user_mode() const = 0;
    // An OLE_COLOR: 0x00BBGGRR, or 0x800000nn for system colour nn.
    virtual uint32_t ambient_back_color() const = 0;
    virtual FontDesc ambient_font() const = 0;

    // Asked before a bindable request-edit property changes through the user: false means
    // the host refuses and the control keeps the old value.
    virtual bool request_edit(DispId property) = 0;
    // Told after a bindable property changed through the user.
    virtual void changed(DispId property) = 0;

    // The control asks to be given a new size; the host answers with set_extent (or not).
    virtual void request_extent(QSize size) = 0;

    // Told when the user tabs out of the control (Tab past its last child, Shift+Tab before
    // its first): the host moves the focus to its next or previous control.
    virtual void tab_out(bool backwards) { (void)backwards; }

    // The window that holds the control; null when the host has none.
    virtual QWidget* container_window() const = 0;

    // A host service by name, null when the host does not offer it. The host owns it; it
    // lives as long as the site. Services are passed this way rather than through globals
    // because every control library carries its own copy of the layer.
    virtual void* query_service(std::string_view name) = 0;

    template <class T>
    T* service(std::string_view name) {
        return static_cast<T*>(query_service(name));
    }
};

}  // namespace automation
