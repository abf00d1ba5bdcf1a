// The about box through the dialog service: answered by script, its layout, its picture and its
// link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "date_about_dlg.h"
#include "os/recording_opener.h"
#include "probe.h"
#include "ui/dialogs.h"

namespace {

TEST(DateAboutDlg, RunsThroughTheDialogService) {
  ui::ScriptedDialogService answers;
  ui::ScopedDialogService scope(answers);
  answers.QueueDialogAnswer({CDateAboutDlg::kCaption, "", ui::ScriptedDialogService::DialogAnswer::Action::Ok});
  {
    CDateAboutDlg box(nullptr);
    EXPECT_EQ(box.DoModal(), ui::IDOK);
  }
  {
    CDateAboutDlg box(nullptr);
    EXPECT_EQ(box.DoModal(), ui::IDCANCEL) << "unanswered, it is cancelled and nothing waits";
  }
  ASSERT_EQ(answers.Records().size(), 2u);
  EXPECT_EQ(answers.Records()[0].kind, ui::ScriptedDialogService::Record::Kind::Dialog);
  EXPECT_EQ(answers.Records()[0].caption, "About OV Date Control");
}

TEST(DateAboutDlg, LayoutPictureAndLink) {
  os::RecordingOpener opener;
  os::use_desktop_opener(&opener);
  ui::ScriptedDialogService answers;
  ui::ScopedDialogService scope(answers);
  CDateAboutDlg box(nullptr);
  ASSERT_TRUE(box.OpenForScript(nullptr));
  box.show();
  QApplication::setActiveWindow(&box);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

  // 260 x 82 dialog units; OK at (219, 66), 40 x 14; the link at (9, 51).
  EXPECT_EQ(box.GetClientRect(), ui::Rect(0, 0, 390, 123));
  auto* ok = dynamic_cast<ui::Button*>(box.GetDlgItem(ui::IDOK));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->GetWindowText(), "OK");
  EXPECT_TRUE(ok->IsDefault());
  EXPECT_EQ(box.ScreenToClient(ok->GetWindowRect()), ui::Rect(328, 99, 388, 120));

  ASSERT_EQ(box.GetDlgItem(CDateAboutDlg::kLinkId), &box.Link());
  CHyperLink& link = box.Link();
  EXPECT_EQ(link.GetURL(), CDateAboutDlg::kWebAddress);
  EXPECT_EQ(link.GetWindowText(), CDateAboutDlg::kWebAddress);
  const ui::Rect placed = box.ScreenToClient(link.GetWindowRect());
  EXPECT_EQ(placed.TopLeft(), ui::Point(13, 76));

  // The calendar picture fills 120 x 100 at the top left: its red head, the dialog's face beyond.
  const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The picture for a look, in the test's own folder.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(shot.save(folder.filePath(QStringLiteral("date_about_box.png"))));
  EXPECT_EQ(look_probe::At(shot, 60, 15), ui::RGB(192, 0, 0));
  EXPECT_EQ(look_probe::At(shot, 125, 40), ui::GetSysColor(ui::COLOR_BTNFACE));

  QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(opener.opened, std::vector<std::string>{CDateAboutDlg::kWebAddress});
  EXPECT_TRUE(answers.Records().empty()) << "no error box";
  EXPECT_TRUE(box.ScriptPressButton(ui::IDOK));
  EXPECT_EQ(box.EndCode(), ui::IDOK);
  box.CloseAfterScript();
  os::use_desktop_opener(nullptr);
}

}  // namespace
