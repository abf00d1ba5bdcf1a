// The "Special Date" dialog: one special day's date and description. The caller sets both
// before DoModal and reads them after OK; Cancel leaves them as they were.
#pragma once

#include <string>

#include <QDateTime>

#include "ui/date_time_picker.h"
#include "ui/dialog.h"
#include "ui/edit.h"
#include "ui/group_box.h"
#include "ui/static.h"

class CSpecialDateDlg : public ui::Dialog {
public:
    static constexpr int kDialogId = 233;
    static constexpr int kDateId = 228;
    static constexpr int kDescriptionId = 229;
    static constexpr const char* kCaption = "Special Date";
    // The SpecialDays text ends an entry at "|", so a description cannot hold one.
    static constexpr const char* kBarRefused = "The description cannot contain \"|\".";

    CSpecialDateDlg();

    QDateTime m_date;           // now, unless the caller sets it
    std::string m_description;  // empty

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    ui::GroupBox m_group;
    ui::Static m_dateLabel;
    ui::Static m_descriptionLabel;
    ui::DateTimePicker m_picker;
    ui::Edit m_edit;
};
