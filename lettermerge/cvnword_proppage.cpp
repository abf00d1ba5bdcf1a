#include "cvnword_proppage.h"

#include "cvnword_identity.h"
#include "ui/bitmap.h"
#include "ui/dc.h"
#include "ui/window.h"

namespace {

// The average width of the alphabet (halved, rounded) and the character height of the font:
// what a dialog unit is measured in.
ui::Size DialogBaseUnits(const ui::Font& font) {
    ui::Bitmap scratch(1, 1);
    ui::DC dc(scratch);
    dc.SelectObject(font);
    const ui::Size alphabet = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {(alphabet.cx / 26 + 1) / 2, dc.GetTextMetrics().height};
}

class CCvnwordPropPageWnd : public ui::Window {
protected:
    void OnPaint(ui::DC& dc) override {
        dc.FillSolidRect(GetClientRect(), ui::GetSysColor(ui::COLOR_BTNFACE));
        dc.SelectObject(CCvnwordPropPage::PageFont());
        dc.SetTextColor(ui::GetSysColor(ui::COLOR_BTNTEXT));
        dc.SetBkMode(ui::TRANSPARENT);
        dc.DrawText(CCvnwordPropPage::kNote, CCvnwordPropPage::ToPixels(CCvnwordPropPage::kNoteDialogUnits),
                    ui::DT_LEFT | ui::DT_WORDBREAK | ui::DT_NOPREFIX);
    }
};

}  // namespace

CCvnwordPropPage::CCvnwordPropPage() : DispatchObject("CvnwordPropPage") {}

CCvnwordPropPage::~CCvnwordPropPage() { destroy_window(); }

const char* CCvnwordPropPage::Caption() const { return cvnword::kPropPageCaption; }

ui::Rect CCvnwordPropPage::ToPixels(const ui::Rect& du) {
    const ui::Size base = DialogBaseUnits(PageFont());
    const auto x = [&](int v) { return v * base.cx / 4; };
    const auto y = [&](int v) { return v * base.cy / 8; };
    return {x(du.left), y(du.top), x(du.right), y(du.bottom)};
}

QWidget* CCvnwordPropPage::create_window(QWidget* parent) {
    if (m_window) return m_window;
    auto* window = new CCvnwordPropPageWnd;
    m_window = window;
    if (!window->Create(parent, ToPixels(kDialogUnits), 0, ui::WS_CHILD | ui::WS_VISIBLE)) {
        delete window;
        return nullptr;
    }
    return window;
}

void CCvnwordPropPage::destroy_window() { delete m_window.data(); }

QSize CCvnwordPropPage::preferred_size() const {
    const ui::Rect size = ToPixels(kDialogUnits);
    return {size.Width(), size.Height()};
}

void CCvnwordPropPage::set_extent(QSize size) {
    if (auto* window = static_cast<ui::Window*>(m_window.data())) window->MoveWindow(0, 0, size.width(), size.height());
}
