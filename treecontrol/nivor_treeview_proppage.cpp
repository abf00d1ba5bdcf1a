#include "nivor_treeview_proppage.h"

#include "nivor_treeview_identity.h"
#include "ui/bitmap.h"
#include "ui/dc.h"
#include "ui/window.h"

namespace {

struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};

// The average width of the alphabet and the character height of the font, as dialog layouts
// measure them.
DialogBaseUnits BaseUnits(const ui::Font& font) {
    ui::Bitmap scratch(1, 1);
    ui::DC dc(scratch);
    dc.SelectObject(font);
    const ui::Size alphabet = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {(alphabet.cx / 26 + 1) / 2, dc.GetTextMetrics().height};
}

class CPropPageWnd : public ui::Window {
protected:
    void OnPaint(ui::DC& dc) override {
        dc.FillSolidRect(GetClientRect(), ui::GetSysColor(ui::COLOR_BTNFACE));
        dc.SelectObject(CNIVOR_TreeViewPropPage::PageFont());
        dc.SetTextColor(ui::GetSysColor(ui::COLOR_BTNTEXT));
        dc.SetBkMode(ui::TRANSPARENT);
        dc.DrawText(CNIVOR_TreeViewPropPage::kText,
                    CNIVOR_TreeViewPropPage::ToPixels(CNIVOR_TreeViewPropPage::kTextDialogUnits),
                    ui::DT_LEFT | ui::DT_WORDBREAK | ui::DT_NOPREFIX);
    }
};

}  // namespace

CNIVOR_TreeViewPropPage::CNIVOR_TreeViewPropPage() : DispatchObject("NIVOR_TreeViewPropPage") {}

CNIVOR_TreeViewPropPage::~CNIVOR_TreeViewPropPage() { destroy_window(); }

const char* CNIVOR_TreeViewPropPage::Caption() const { return nivor_treeview::kPropPageCaption; }

ui::Rect CNIVOR_TreeViewPropPage::ToPixels(const ui::Rect& du) {
    const DialogBaseUnits base = BaseUnits(PageFont());
    const auto x = [&](int v) { return v * base.x / 4; };
    const auto y = [&](int v) { return v * base.y / 8; };
    return {x(du.left), y(du.top), x(du.right), y(du.bottom)};
}

QWidget* CNIVOR_TreeViewPropPage::create_window(QWidget* parent) {
    if (m_window) return m_window;
    auto* window = new CPropPageWnd;
    m_window = window;
    const ui::Rect size = ToPixels(kDialogUnits);
    if (!window->Create(parent, size, 0, ui::WS_CHILD | ui::WS_VISIBLE)) {
        delete window;
        return nullptr;
    }
    return window;
}

void CNIVOR_TreeViewPropPage::destroy_window() { delete m_window.data(); }

QSize CNIVOR_TreeViewPropPage::preferred_size() const {
    const ui::Rect size = ToPixels(kDialogUnits);
    return {size.Width(), size.Height()};
}

void CNIVOR_TreeViewPropPage::set_extent(QSize size) {
    if (auto* window = static_cast<ui::Window*>(m_window.data()))
        window->MoveWindow(0, 0, size.width(), size.height());
}
