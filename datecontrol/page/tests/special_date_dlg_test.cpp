// The "Special Date" dialog on its own: what it shows on start, what OK and Cancel take over.
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPixmap>

#include <gtest/gtest.h>

#include "special_date_dlg.h"
#include "ui/date_time_picker.h"
#include "ui/dialogs.h"
#include "ui/edit.h"

namespace {

// The German locale makes the picker show the date in its short German form; the locale is set
// back to en_US at the end, as the page fixture's TearDown does.
TEST(SpecialDateDlg, ShowsTheMembersAndTakesThemOverOnOkOnly) {
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    CSpecialDateDlg dialog;
    dialog.m_date = QDateTime(QDate(2006, 12, 25), QTime(0, 0));
    dialog.m_description = "Weihnachten";
    // The dialog is opened without a parent window, so the test drives it only through the script
    // calls.
    ASSERT_TRUE(dialog.OpenForScript(nullptr));
    auto& picker = dynamic_cast<ui::DateTimePicker&>(*dialog.GetDlgItem(CSpecialDateDlg::kDateId));
    auto& edit = dynamic_cast<ui::Edit&>(*dialog.GetDlgItem(CSpecialDateDlg::kDescriptionId));
    EXPECT_EQ(picker.GetWindowText(), "25.12.06");
    EXPECT_EQ(edit.GetWindowText(), "Weihnachten");
    EXPECT_EQ(dialog.DialogCaption(), "Special Date");
    EXPECT_EQ(dialog.size(), QSize(295, 118));  // 197 x 79 dialog units
    // A picture to look at, when asked for.
    if (const QByteArray dir = qgetenv("CORV_SHOW_DIR"); !dir.isEmpty())
        dialog.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("special_date.png"));

    ASSERT_TRUE(dialog.ScriptSetField(CSpecialDateDlg::kDateId, "2007-01-01"));
    ASSERT_TRUE(dialog.ScriptSetField(CSpecialDateDlg::kDescriptionId, "Neujahr"));
    // A refused value makes ScriptSetField return false and leaves the field as it was, so the
    // date taken over on OK is still 2007-01-01.
    EXPECT_FALSE(dialog.ScriptSetField(CSpecialDateDlg::kDateId, "1600-12-31"));  // before the picker's years
    EXPECT_EQ(dialog.m_description, "Weihnachten");  // nothing is taken over before OK
    ASSERT_TRUE(dialog.ScriptPressButton(ui::IDOK));
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.m_date, QDateTime(QDate(2007, 1, 1), QTime(0, 0)));
    EXPECT_EQ(dialog.m_description, "Neujahr");
    dialog.CloseAfterScript();

    // A second dialog for Cancel: the end code is IDCANCEL and the typed description is dropped.
    CSpecialDateDlg cancelled;
    cancelled.m_description = "kept";
    ASSERT_TRUE(cancelled.OpenForScript(nullptr));
    cancelled.ScriptSetField(CSpecialDateDlg::kDescriptionId, "dropped");
    cancelled.ScriptPressButton(ui::IDCANCEL);
    EXPECT_EQ(cancelled.EndCode(), ui::IDCANCEL);
    EXPECT_EQ(cancelled.m_description, "kept");
    cancelled.CloseAfterScript();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A "|" ends an entry in the SpecialDays text, so a description holding one is refused with a
// message through the scoped dialog service, and OK leaves the dialog open with its members
// unchanged.
TEST(SpecialDateDlg, ABarStaysInTheDialogWithAMessage) {
    ui::ScriptedDialogService dialogs;
    ui::ScopedDialogService scope(dialogs);
    CSpecialDateDlg dialog;
    ASSERT_TRUE(dialog.OpenForScript(nullptr));
    dialog.ScriptSetField(CSpecialDateDlg::kDescriptionId, "a|b");
    dialog.ScriptPressButton(ui::IDOK);
    EXPECT_FALSE(dialog.HasEnded());
    EXPECT_EQ(dialog.m_description, "");
    // Exactly one message is shown, and it carries the dialog's own refusal text.
    ASSERT_EQ(dialogs.Records().size(), 1u);
    EXPECT_EQ(dialogs.Records()[0].text, CSpecialDateDlg::kBarRefused);
    // Taking the bar out lets OK through.
    dialog.ScriptSetField(CSpecialDateDlg::kDescriptionId, "a b");
    dialog.ScriptPressButton(ui::IDOK);
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.m_description, "a b");
    dialog.CloseAfterScript();
}

}  // namespace
