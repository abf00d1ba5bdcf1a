// What the shell tests share: a control placed in a top-level host widget of a given size, with
// its window created and painted once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "automation/control_site.h"
#include "nivor_treeview_ctrl.h"
#include "ui/dialogs.h"

namespace shell_test {

// A site with the usual ambient values and the test's message boxes.
class TestSite : public automation::ControlSite {
public:
    bool ambient_user_mode() const override { return true; }
    uint32_t ambient_back_color() const override { return backColor; }
    automation::FontDesc ambient_font() const override { return {}; }
    bool request_edit(automation::DispId) override { return true; }
    void changed(automation::DispId) override {}
    void request_extent(QSize) override {}
    QWidget* container_window() const override { return container; }
    void* query_service(std::string_view name) override;

    uint32_t backColor = 0x00C0C0C0;  // light grey, to tell the control's own fill apart
    QWidget* container = nullptr;
    ui::ScriptedDialogService dialogs;
};

// A control in a host widget; events are recorded as "Name(arg, ...)".
class HostedControl {
public:
    // Without `paint` the window is created but not painted yet (so no child exists).
    explicit HostedControl(QSize size = {300, 400}, bool paint = true);
    ~HostedControl();

    CNIVOR_TreeViewCtrl& control() { return *m_control; }
    automation::Dispatch& dispatch() { return *m_control; }
    QWidget& host() { return *m_host; }
    ui::Window& window();
    TestSite& site() { return m_site; }

    // Paints the control (which also creates and places its children).
    void Paint();
    QImage Grab();
    std::vector<std::string> TakeEvents();

private:
    std::unique_ptr<QWidget> m_host;
    TestSite m_site;
    std::shared_ptr<CNIVOR_TreeViewCtrl> m_control;
    std::vector<std::string> m_events;
};

}  // namespace shell_test
