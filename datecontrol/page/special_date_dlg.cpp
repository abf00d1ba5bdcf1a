/*
 * The "Special Date" dialog: OnInitDialog creates its controls and fills them from the public date
 * and description. OnOK copies them back only when the description holds no "|"; otherwise it
 * warns, refocuses the edit and stays open. The date starts as the current local time from the os
 * clock.
 */
#include "special_date_dlg.h"

#include <chrono>
#include <ctime>

#include "os/clock.h"
#include "ui/dialogs.h"

namespace {

constexpr const char* kMessageCaption = "OV Date Control";

// Now by the os layer's clock (the host's clock when it offers one), as local time.
QDateTime Now() {
    const auto now = os::clock().now();
    // The clock's time point becomes seconds since the epoch, then local broken-down time.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    return QDateTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                     QTime(local.tm_hour, local.tm_min, local.tm_sec));
}

}  // namespace

CSpecialDateDlg::CSpecialDateDlg() : ui::Dialog(kCaption, 197, 79), m_date(Now()) {}

bool CSpecialDateDlg::OnInitDialog() {
    const ui::Font font = GetFont();
    m_group.SetFont(font, false);
    m_group.Create(this, MapDialogRect(3, 3, 190, 51), 0xFFFF);
    m_dateLabel.SetFont(font, false);
    m_dateLabel.Create("Date:", ui::WS_CHILD | ui::WS_VISIBLE, MapDialogRect(8, 16, 40, 8), this, 0xFFFF);
    m_picker.SetFont(font, false);
    m_picker.Create(this, MapDialogRect(51, 12, 64, 13), kDateId,
                    ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::DTS_RIGHTALIGN);
    m_descriptionLabel.SetFont(font, false);
    m_descriptionLabel.Create("Description:", ui::WS_CHILD | ui::WS_VISIBLE, MapDialogRect(8, 32, 42, 8), this,
                              0xFFFF);
    m_edit.SetFont(font, false);
    m_edit.Create(this, MapDialogRect(51, 30, 137, 12), kDescriptionId,
                  ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::ES_AUTOHSCROLL, ui::WS_EX_CLIENTEDGE);
    AddButton(ui::IDOK, "OK", 89, 61, 50, 14, true);
    AddButton(ui::IDCANCEL, "Cancel", 143, 61, 50, 14);
    // The picker shows the date member and the edit the description.
    m_picker.SetTime(m_date);
    m_edit.SetWindowText(m_description);
    return true;
}

void CSpecialDateDlg::OnOK() {
    const std::string description = m_edit.GetWindowText();
    if (description.find('|') != std::string::npos) {
        ui::MessageBox(this, kBarRefused, kMessageCaption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        m_edit.SetFocus();
        return;
    }
    // The members change only on an accepted OK, so a cancel leaves the caller's values as they
    // were.
    m_date = m_picker.GetTime();
    m_description = description;
    ui::Dialog::OnOK();
}
