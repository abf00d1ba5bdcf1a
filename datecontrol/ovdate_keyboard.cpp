// Keyboard and mouse pre-translation: the control's events, the clipboard keys, Delete, the
// Tab and Enter cycle through the children, the arrows; and the focus rule of the window.
#include <QString>

#include "automation/ole_date.h"
#include "ovdate_ctrl.h"
#include "ovdate_ctrl_wnd.h"
#include "ui/clipboard.h"
#include "ui/keys.h"

namespace {

bool KeyDown(std::uint32_t vk) { return ui::GetKeyState(vk) < 0; }

// The Shift argument of KeyDown and KeyUp: 1 Shift, 2 Ctrl, 4 Alt.
std::int16_t ShiftMask() {
    return static_cast<std::int16_t>((KeyDown(ui::VK_SHIFT) ? 1 : 0) | (KeyDown(ui::VK_CONTROL) ? 2 : 0) |
                                     (KeyDown(ui::VK_MENU) ? 4 : 0));
}

bool IsArrow(std::uint32_t vk) { return vk == ui::VK_LEFT || vk == ui::VK_UP || vk == ui::VK_RIGHT || vk == ui::VK_DOWN; }

}  // namespace

CDateEditLink* CovDateCtrl::FocusedEdit() const {
    if (m_startEdit && m_startEdit->HasWindow() && m_startEdit->HasFocus()) return m_startEdit.get();
    if (m_endEdit && m_endEdit->HasWindow() && m_endEdit->HasFocus()) return m_endEdit.get();
    return nullptr;
}

bool CovDateCtrl::PreTranslateMessage(const ui::Message& message) {
    const bool shift = KeyDown(ui::VK_SHIFT);
    const bool onFace = m_window && message.target == m_window.data();

    // The edits and the drop button fire Click and DblClick for presses on themselves; the
    // face fires them for presses on the control's own window, so a press fires one Click.
    if (message.message == ui::WM_LBUTTONDOWN && onFace) FireClick();
    if (message.message == ui::WM_LBUTTONDBLCLK && onFace) FireDblClick();

    std::uint32_t key = message.key;
    if (message.message == ui::WM_KEYDOWN) {
        std::int16_t code = static_cast<std::int16_t>(key);
        FireKeyDown(code, ShiftMask());
        // The clipboard keys are read from the keyboard's state, not from the key code, so a
        // handler that clears the code does not stop them.
        if (KeyDown(ui::VK_CONTROL) && (KeyDown('C') || KeyDown(ui::VK_INSERT))) {
            if (CDateEditLink* edit = FocusedEdit()) edit->Copy();
        }
        if ((KeyDown(ui::VK_CONTROL) && KeyDown('V')) || (shift && KeyDown(ui::VK_INSERT))) Paste();
        // A handler that clears the key keeps everything else where it is: no Delete, Tab,
        // Enter or arrow handling, and no key for the edit.
        if (code == 0) return true;
        key = static_cast<std::uint16_t>(code);
    } else if (message.message == ui::WM_KEYUP) {
        std::int16_t code = static_cast<std::int16_t>(key);
        FireKeyUp(code, ShiftMask());
    }

    if (message.message == ui::WM_KEYDOWN && key == ui::VK_DELETE) {
        if (CDateEditLink* edit = FocusedEdit()) {
            ui::Message down = message;
            down.key = ui::VK_DELETE;
            edit->SendKey(down);
            ui::Message up = down;
            up.message = ui::WM_KEYUP;
            edit->SendKey(up);
            // Delivered once, directly: going on as well would delete a second time.
            return true;
        }
    }

    if (message.message == ui::WM_KEYDOWN && (key == ui::VK_TAB || key == ui::VK_RETURN)) {
        if (m_startEdit && m_startEdit->HasWindow() && m_startEdit->HasFocus()) return TabFromStart(shift);
        if (m_endEdit && m_endEdit->HasWindow() && m_endEdit->HasFocus()) return TabFromEnd(shift);
        if (m_button && m_button->HasFocus()) return TabFromButton(shift);
    }

    if ((message.message == ui::WM_KEYDOWN || message.message == ui::WM_KEYUP) && IsArrow(key)) {
        if (CDateEditLink* edit = FocusedEdit()) {
            edit->SendKey(message);
            return true;
        }
    }
    return false;
}

bool CovDateCtrl::TabFromStart(bool shift) {
    if (!shift) {
        if (m_endEdit && m_endEdit->HasWindow()) {
            m_endEdit->TakeFocus();
            return true;
        }
        return TabToButton();
    }
    // The control's window gives the focus back to the start edit; the host moves it on.
    if (m_window) m_window->SetFocus();
    TabOut(true);
    return true;
}

bool CovDateCtrl::TabFromEnd(bool shift) {
    if (!shift) return TabToButton();
    if (m_startEdit) m_startEdit->TakeFocus();
    return true;
}

bool CovDateCtrl::TabToButton() {
    if (m_button) m_button->TakeFocus();
    if (m_showCalendarButton && m_button && m_button->HasFocus()) return true;
    // A hidden (or missing) button passes the focus on at once.
    return TabFromButton(false);
}

bool CovDateCtrl::TabFromButton(bool shift) {
    if (shift) {
        if (m_endEdit && m_endEdit->HasWindow()) m_endEdit->TakeFocus();
        else if (m_startEdit) m_startEdit->TakeFocus();
        return true;
    }
    m_focusFromButton = true;
    if (m_window) m_window->SetFocus();
    m_focusFromButton = false;
    TabOut(false);
    return true;
}

void CovDateCtrl::TabOut(bool backwards) {
    if (m_site) m_site->tab_out(backwards);
}

void CovDateCtrl::OnSetFocus(ui::Window* old) {
    const bool fromButton = m_focusFromButton || (m_button && old && old == m_button->GetWindow());
    if (!fromButton && m_startEdit && m_startEdit->HasWindow()) m_startEdit->TakeFocus();
}

void CovDateCtrl::Paste() {
    CDateEditLink* target = FocusedEdit();
    const std::string clip = ui::GetClipboardText();
    if (clip.empty() || !target) return;
    std::optional<automation::Date> value = automation::parse_date(clip);
    if (!value) {
        // The clipboard text in place of the edit's selection.
        const QString text = QString::fromStdString(target->GetText());
        int begin = 0, end = 0;
        target->GetSel(begin, end);
        begin = std::clamp(begin, 0, static_cast<int>(text.size()));
        end = std::clamp(end, begin, static_cast<int>(text.size()));
        const QString spliced = text.left(begin) + QString::fromStdString(clip) + text.mid(end);
        value = automation::parse_date(spliced.toStdString());
    }
    if (!value || !automation::representable(value->value)) return;
    const int segment = target->GetCurrentSegment();
    target->SetDate(value->value);
    target->UpdateText();
    target->SelectSegment(segment);
    // Set directly: a paste fires no Change, no notice and leaves the modified flag alone.
    if (target == m_startEdit.get()) m_startDate = value->value;
    else m_endDate = value->value;
}
