/*
 * The property page object that a container's property frame drives: it reports the page's
 * caption, pixel size and help, keeps the edited objects, and creates, loads, applies and destroys
 * the page window. The window holds a reference to m_objects, so a new object list reaches it by
 * assignment into that same vector. apply reports a refused value back to the frame as false.
 */
#include "date_prop_page.h"

#include "automation/error.h"
#include "date_prop_page_wnd.h"
#include "ui/dialogs.h"

CovDatePropPage::CovDatePropPage() : DispatchObject("ovDatePropPage") {}

CovDatePropPage::~CovDatePropPage() { deactivate(); }

automation::PropertyPageInfo CovDatePropPage::page_info() const {
    // The 250 x 110 dialog units are mapped with the page font, as CreatePage does, so the
    // reported size matches the window.
    const ui::Rect size = CovDatePropPageWnd::MapUnits(0, 0, CovDatePropPageWnd::kWidthUnits,
                                                       CovDatePropPageWnd::kHeightUnits);
    return {kCaption, QSize(size.Width(), size.Height()), kHelpDescription, kHelpFile, 0};
}

void CovDatePropPage::set_objects(std::vector<std::shared_ptr<automation::Dispatch>> objects) {
    // A live window is reloaded from the new first object at once.
    m_objects = std::move(objects);
    if (m_window && m_window->IsWindow()) m_window->UpdateData(false);
}

QWidget* CovDatePropPage::activate(QWidget* parent) {
    // Repeated activation returns the same window without reloading it.
    if (m_window) return m_window.get();
    m_window = std::make_unique<CovDatePropPageWnd>(m_objects);
    if (!m_window->CreatePage(parent)) {
        m_window.reset();
        return nullptr;
    }
    // The frame's load after the page's start-up fills the list.
    m_window->UpdateData(false);
    return m_window.get();
}

void CovDatePropPage::deactivate() {
    if (!m_window) return;
    m_window->DestroyWindow();
    m_window.reset();
}

bool CovDatePropPage::apply() {
    // Without a window there is nothing to write, which counts as success.
    if (!m_window) return true;
    try {
        m_window->UpdateData(true);
        return true;
    } catch (const automation::Error& e) {
        // The object's setter refused a value: the user is told, the page keeps its state.
        ui::MessageBox(m_window.get(), e.description(), CovDatePropPageWnd::kMessageCaption,
                       ui::MB_OK | ui::MB_ICONEXCLAMATION);
        // The page stays dirty so the frame can offer the apply again.
        m_window->SetDirty(true);
        return false;
    }
}

bool CovDatePropPage::is_dirty() const { return m_window && m_window->IsDirty(); }
