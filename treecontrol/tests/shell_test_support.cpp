/*
 * Builds a tree control inside a top-level host widget for tests. The constructor points the site
 * at the host and records each fired event as text. It then creates the window and, unless told
 * not to, shows and paints it. The destructor tears these down in reverse order. Events pile up
 * until TakeEvents hands them over and empties the list.
 */
#include "shell_test_support.h"

#include <QCoreApplication>
#include <QTest>

#include "automation/literal.h"
#include "treeview_ctrl_wnd.h"

namespace shell_test {

void* TestSite::query_service(std::string_view name) {
    return name == automation::kDialogServiceName ? static_cast<ui::DialogService*>(&dialogs) : nullptr;
}

HostedControl::HostedControl(QSize size, bool paint) : m_host(std::make_unique<QWidget>()) {
    m_host->resize(size);
    m_site.container = m_host.get();
    m_control = std::make_shared<CNIVOR_TreeViewCtrl>();
    // Each event becomes its name followed by its arguments, formatted as literals and separated
    // by comma and space; an event with arguments a and b is stored as "Name(a, b)".
    m_control->connect_events([this](const automation::MemberInfo& event, std::span<automation::Variant> args) {
        std::string text = event.name + "(";
        for (size_t i = 0; i < args.size(); ++i)
            text += (i ? ", " : "") + automation::format_literal(args[i]);
        m_events.push_back(text + ")");
    });
    m_control->set_site(&m_site);
    m_control->set_extent(size);
    m_control->create_window(m_host.get());
    if (!paint) return;
    m_host->show();
    m_host->activateWindow();
    Paint();
}

HostedControl::~HostedControl() {
    // The window is destroyed before the site is detached and the control released, and the host
    // widget goes last because the window was created with it as parent.
    m_control->destroy_window();
    m_control->set_site(nullptr);
    m_control.reset();
    m_host.reset();
}

ui::Window& HostedControl::window() { return *m_control->ControlWindow(); }

void HostedControl::Paint() {
    window().repaint();
    QCoreApplication::processEvents();
}

QImage HostedControl::Grab() { return m_host->grab().toImage(); }

std::vector<std::string> HostedControl::TakeEvents() { return std::exchange(m_events, {}); }

}  // namespace shell_test
