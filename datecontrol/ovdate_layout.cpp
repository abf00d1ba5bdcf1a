// The layout pass: the edit height, the face, and the children's windows placed over it.
#include <QPainter>
#include <QRect>

#include "ovdate_ctrl.h"
#include "ovdate_ctrl_wnd.h"
#include "theme_api.h"
#include "ui/bitmap.h"
#include "ui/dc.h"
#include "ui/edit.h"

namespace {

// One flag for every control of the process: a pass that starts while another runs (a child
// repainting its parent, say) returns at once.
bool g_layoutRunning = false;

class LayoutGuard {
public:
    LayoutGuard() : m_entered(!g_layoutRunning) {
        if (m_entered) g_layoutRunning = true;
    }
    ~LayoutGuard() {
        if (m_entered) g_layoutRunning = false;
    }
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};

constexpr std::uint32_t kEditMultiline = 0x0004;  // ES_MULTILINE
constexpr int kCheckBoxRoom = 16;

}  // namespace

void CovDateCtrl::ComputeEditHeight(int availableHeight) {
    ui::Bitmap probe(1, 1);
    ui::DC dc(probe);
    dc.SelectObject(StockFont());
    const int textHeight = dc.GetTextMetrics().height;
    const int natural = textHeight + textHeight / 2;
    if (m_controlType != dtcSingleDate && m_orientation == dtcVertical) {
        m_editHeight = availableHeight >= m_dateSpacing + 2 * natural ? (availableHeight - m_dateSpacing) / 2 : natural;
    } else {
        m_editHeight = availableHeight >= natural ? availableHeight : natural;
    }
    m_buttonWidth = m_buttonHeight = m_editHeight;
}

void CovDateCtrl::OnDraw(ui::DC& dc, const ui::Rect& bounds, bool placeChildren) {
    LayoutGuard guard;
    if (!guard.Entered()) return;

    if (!m_backBrush) m_backBrush = AmbientBackColor();
    dc.FillSolidRect(bounds, *m_backBrush);
    dc.SetBkMode(ui::TRANSPARENT);

    ComputeEditHeight(bounds.bottom - bounds.top);
    int editWidth = 0, buttonX = 0, buttonY = 0;
    if (m_controlType == dtcSingleDate) {
        editWidth = bounds.right - bounds.left;
        buttonX = bounds.right - m_buttonWidth < 0 ? 0 : bounds.right - m_buttonWidth + 1;
        buttonY = bounds.top + 1;
        m_buttonWidth -= 2;
        m_buttonHeight -= 2;
        if (!CThemeApi::Get().UsesVisualStyles() && !m_forceXPStyle && !m_flatDateEdit) {
            m_buttonWidth -= 1;
            m_buttonHeight -= 1;
            buttonY = bounds.top + 2;
        }
    } else {
        buttonX = bounds.right - m_buttonWidth < 0 ? 0 : bounds.right - m_buttonWidth;
        if (m_orientation == dtcVertical) {
            editWidth = bounds.right - m_buttonWidth - m_dateSpacing - bounds.left;
            buttonY = (m_dateSpacing + 2 * m_editHeight) / 2 + bounds.top - m_buttonHeight / 2;
        } else {
            editWidth = (bounds.right - m_buttonWidth - m_dateSpacing - bounds.left) / 2;
            buttonY = bounds.top;
        }
        if (editWidth < 0) editWidth = 0;
    }
    if (!m_showCalendarButton) m_buttonWidth = m_buttonHeight = 0;

    DrawFace(dc, bounds, buttonX, buttonY, editWidth);

    if (!placeChildren || !m_window || !m_window->IsWindow()) return;
    LayoutChildren(bounds, buttonX, buttonY, editWidth);
}

void CovDateCtrl::DrawWindowless(QPainter& painter, const QRect& bounds) {
    const ui::Rect r(bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1);
    ui::DC dc(painter, r);
    // Without a window no child is placed: the face is the whole picture.
    OnDraw(dc, r, false);
}

void CovDateCtrl::PlaceEditWindow(CDateEditLink& edit, const ui::Rect& rect, int id, double date, bool bottom,
                                  bool singleMode) {
    if (!edit.HasWindow()) {
        const std::uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | kEditMultiline |
                                    ui::ES_AUTOHSCROLL | static_cast<std::uint32_t>(m_align);
        if (!edit.CreateEditWindow(m_window, rect, style, id)) return;
        const std::optional<ui::Font> before = m_childFont;
        UpdateChildFonts();
        // A font built before this window existed (for the other edit, or before a
        // re-creation) is not handed on again by UpdateChildFonts: this edit gets it here.
        if (m_childFont && before == m_childFont) edit.SetChildFont(*m_childFont);
        edit.SetFormat(m_format, m_customFormat);
        edit.SetDate(date);
        edit.UpdateText();
    }
    edit.PlaceEdit(rect, bottom);
    int left = 0, rightInset = 0;
    if (singleMode && rect.Width() - m_buttonWidth >= 0) rightInset = m_buttonWidth;
    if (m_checkBox && rect.Width() - rightInset >= kCheckBoxRoom) left = kCheckBoxRoom;
    edit.SetFormatMargins(left, rightInset);
    edit.EnableWindow(m_enabled);
}

void CovDateCtrl::LayoutChildren(const ui::Rect& bounds, int buttonX, int buttonY, int editWidth) {
    const bool single = m_controlType == dtcSingleDate;
    if (m_startEdit) {
        PlaceEditWindow(*m_startEdit, ui::Rect(bounds.left, bounds.top, bounds.left + editWidth, bounds.top + m_editHeight),
                        1, m_startDate, true, single);
    }
    if (m_controlType == dtcDateRange && m_endEdit) {
        const int x = m_orientation == dtcVertical ? bounds.left : bounds.left + m_dateSpacing + editWidth;
        const int y = m_orientation == dtcVertical ? bounds.top + m_editHeight + m_dateSpacing : bounds.top;
        PlaceEditWindow(*m_endEdit, ui::Rect(x, y, x + editWidth, y + m_editHeight), 2, m_endDate, false, false);
    }
    if (!m_button) return;
    if (!m_button->HasWindow()) {
        // In single mode the button lives inside the start edit; without an edit window, in
        // the control.
        ui::Window* parent = m_window;
        if (single && m_startEdit && m_startEdit->GetWindow()) parent = m_startEdit->GetWindow();
        if (!m_button->CreateButtonWindow(parent, m_calendarButtonStyle == dtcComboStyle, m_flatSelectButton)) return;
    }
    // In single mode the position is in the start edit's client coordinates.
    const ui::Rect rect(buttonX, buttonY, buttonX + m_buttonWidth, buttonY + m_buttonHeight);
    m_button->PlaceButton(rect, m_childFont ? &*m_childFont : nullptr);
    m_button->EnableWindow(m_enabled);
}
