// The program's window: zoom steps and when each zoom command is offered, menus, toolbar,
// status bar, accelerators, the about box and the framework's save prompts.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <filesystem>

#include "about_dialog.h"
#include "commands.h"
#include "cvnwhite_view.h"
#include "test_support.h"
#include "zoom_steps.h"

namespace cvnwhite::testing {
namespace {

// The steps stop at both ends of the table: 16 zooms in to itself and 0.0625 zooms out to itself.
// A zoom above the table, such as 32, stays put on zoom in and steps out to 16.
TEST(ZoomSteps, StepsAndLimits) {
  struct Step {
    float from, in, out;
  };
  const Step steps[] = {
      {0.0625f, 0.125f, 0.0625f}, {0.125f, 0.25f, 0.0625f}, {0.25f, 0.5f, 0.125f}, {0.5f, 0.75f, 0.25f},
      {0.75f, 1.0f, 0.5f},        {1.0f, 1.5f, 0.75f},      {1.5f, 2.0f, 1.0f},    {2.0f, 4.0f, 1.5f},
      {8.0f, 16.0f, 4.0f},        {16.0f, 16.0f, 8.0f},     {32.0f, 32.0f, 16.0f},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(ZoomedIn(s.from), s.in) << s.from;
    EXPECT_EQ(ZoomedOut(s.from), s.out) << s.from;
  }
}

// Each test gets a fresh 800 by 600 PNG in its own temporary directory. ButtonEnabled reads the
// enabled state of the toolbar action for a command id.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ / "page.png";
    WritePng(path_, 800, 600);
  }
  bool ButtonEnabled(Editor& e, int id) { return e.frame().ToolbarAction(id)->isEnabled(); }
  TempDir dir_;
  std::string path_;
};

// The page opens at 0.25, and each Zoom In moves to the next table value. Normal Viewing is
// offered at every zoom but 1.0. The frame stops zooming out at 0.125, even though the table goes
// on to 0.0625.
TEST_F(FrameTest, ZoomButtonsStepThroughTheTableAndDisableAtTheEnds) {
  Editor editor({path_});
  ASSERT_TRUE(editor.started());
  EXPECT_EQ(editor.doc().zoom(), 0.25f);
  const float ins[] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 4.0f, 8.0f, 16.0f};
  for (float z : ins) {
    ASSERT_TRUE(ButtonEnabled(editor, ID_ZOOM_IN));
    editor.frame().ToolbarAction(ID_ZOOM_IN)->trigger();
    EXPECT_EQ(editor.doc().zoom(), z);
    EXPECT_EQ(ButtonEnabled(editor, ID_ZOOM_NORMAL), z != 1.0f) << z;
    EXPECT_EQ(editor.frame().MenuAction(ID_ZOOM_NORMAL)->isEnabled(), z != 1.0f) << z;
  }
  EXPECT_FALSE(ButtonEnabled(editor, ID_ZOOM_IN));
  // At 16 the command is refused as well as greyed, so RunCommand reports that nothing ran.
  EXPECT_FALSE(editor.frame().RunCommand(ID_ZOOM_IN));
  // The scroll size is the page size times the zoom: 800 × 16 = 12800 by 600 × 16 = 9600.
  EXPECT_EQ(editor.view().GetTotalSize(), (ui::Size{800 * 16, 600 * 16}));

  editor.frame().ToolbarAction(ID_ZOOM_NORMAL)->trigger();
  EXPECT_EQ(editor.doc().zoom(), 1.0f);
  editor.SetZoom(0.25f);
  editor.frame().MenuAction(ID_ZOOM_OUT)->trigger();
  EXPECT_EQ(editor.doc().zoom(), 0.125f);
  EXPECT_FALSE(ButtonEnabled(editor, ID_ZOOM_OUT));
  EXPECT_FALSE(editor.frame().MenuAction(ID_ZOOM_OUT)->isEnabled());
}

// The window title is the file name followed by the program name. Save is the only toolbar button
// with a tooltip. The zoom buttons carry ids 32774 to 32776 and no tip.
TEST_F(FrameTest, MenusToolbarAndStatusBarAreTheProgramsOwn) {
  Editor editor({path_});
  ASSERT_TRUE(editor.started());
  CMainFrame& frame = editor.frame();
  EXPECT_EQ(frame.windowTitle(), "page.png - Corvane Whiteout Tool");

  QStringList menus;
  for (QAction* m : frame.menuBar()->actions()) {
    QStringList items;
    for (QAction* a : m->menu()->actions()) items << (a->isSeparator() ? "-" : a->text());
    menus << m->text() + ": " + items.join(", ");
  }
  EXPECT_EQ(menus.join(" | ").toStdString(),
            "&File: &Save to Corvane, -, E&xit | &View: Zoom Out, Zoom In, Normal Viewing (1:1)");
  EXPECT_EQ(frame.MenuAction(ID_FILE_SAVE)->statusTip(), "Save the document");

  QStringList buttons;
  for (QAction* a : frame.toolbar()->actions()) {
    buttons << (a->isSeparator() ? "-" : QString::number(a->data().toInt()) + "[" + a->toolTip() + "]");
  }
  EXPECT_EQ(buttons.join(" ").toStdString(), "57603[Save] - 32774[] 32775[] 32776[]");
  EXPECT_TRUE(frame.toolbar()->isMovable());

  EXPECT_EQ(frame.MessagePane()->text(), "Ready");
  QStringList panes;
  for (QLabel* p : frame.IndicatorPanes()) panes << p->text();
  EXPECT_EQ(panes.join(",").toStdString(), "CAP,NUM,SCRL");
}

// The WhitenPagePixels call marks the page as modified.
TEST_F(FrameTest, CtrlSSavesAndEndsTheProgramWhileTheEditKeysDoNothing) {
  Editor editor({path_});
  ASSERT_TRUE(editor.started());
  editor.doc().WhitenPagePixels({0, 0, 9, 9});
  for (auto key : {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V}) {
    QTest::keyClick(&editor.view(), key, Qt::ControlModifier);
  }
  // Pump lets queued events run, so a close that a key posted would have arrived before the check.
  Pump();
  EXPECT_FALSE(editor.frame().IsClosed());
  EXPECT_EQ(editor.doc().page().pixel_color(0, 0), imaging::kWhite) << "there is no undo";

  // Ctrl+S writes the page back to the path it was opened from and then closes the frame.
  QTest::keyClick(&editor.view(), Qt::Key_S, Qt::ControlModifier);
  Pump();
  EXPECT_TRUE(editor.frame().IsClosed());
  EXPECT_EQ(Load(path_).pixel_color(5, 5), imaging::kWhite);
}

TEST_F(FrameTest, TheAboutBoxShowsWithoutBlockingAndClosesWithOk) {
  Editor editor({path_});
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.frame().RunCommand(ID_APP_ABOUT));
  auto* about = editor.frame().findChild<CAboutDlg*>();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->windowTitle(), "About cvnwhite");
  EXPECT_EQ(about->findChild<QLabel*>("VersionLine")->text(), "cvnwhite Version 1.0");
  // 235 x 55 dialog units of its 8-point font: the OK button at (178, 7), 50 x 14; the lines at
  // (40, 10) and (40, 25).
  EXPECT_EQ(about->size(), QSize(352, 82));
  // Each dialog unit becomes 1.5 pixels, rounded down: 178 → 267, 7 → 10, 50 × 14 → 75 × 21, and
  // the line at y 25 → 37.
  EXPECT_EQ(about->findChild<QPushButton*>("OK")->geometry(), QRect(267, 10, 75, 21));
  EXPECT_EQ(about->findChild<QLabel*>("VersionLine")->pos(), QPoint(60, 15));
  EXPECT_EQ(about->findChild<QLabel*>("SecondLine")->pos(), QPoint(60, 37));
  // The QPointer goes null if the box is deleted. Sending the DeferredDelete events carries out
  // any deleteLater, so the box may be either gone or only hidden.
  QPointer<CAboutDlg> watch = about;
  QTest::mouseClick(about->findChild<QPushButton*>("OK"), Qt::LeftButton);
  Pump();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull() || !watch->isVisible());
}

// Cancel keeps the window open and records exactly one prompt. No then closes the window without
// saving.
TEST_F(FrameTest, ExitAsksToSaveAModifiedPage) {
  {
    Editor editor({path_});
    ASSERT_TRUE(editor.started());
    editor.doc().WhitenPagePixels({0, 0, 9, 9});
    editor.dialogs().QueueMessageBoxAnswer(ui::IDCANCEL);
    editor.frame().RunCommand(ID_APP_EXIT);
    EXPECT_FALSE(editor.frame().IsClosed());
    ASSERT_EQ(editor.dialogs().Records().size(), 1u);
    EXPECT_EQ(editor.dialogs().Records()[0].text, "Save changes to page.png?");
    EXPECT_EQ(editor.dialogs().Records()[0].caption, "Corvane Whiteout Tool");

    editor.dialogs().QueueMessageBoxAnswer(ui::IDNO);
    editor.frame().RunCommand(ID_APP_EXIT);
    EXPECT_TRUE(editor.frame().IsClosed());
  }
  // Once the editor is destroyed, the file still holds the original pattern, so nothing was
  // written.
  EXPECT_EQ(Load(path_).pixel_color(5, 5), PatternColor(5, 5)) << "No writes nothing";
}

// New keeps the page in hand but drops its path, so the title becomes Untitled. Save then asks for
// a path through the queued file answer. It writes the copy there and leaves the original file as
// it was.
TEST_F(FrameTest, NewKeepsThePageAndSaveAsksForAPath) {
  Editor editor({path_});
  ASSERT_TRUE(editor.started());
  editor.frame().RunCommand(ID_FILE_NEW);
  EXPECT_EQ(editor.doc().GetTitle(), "Untitled");
  EXPECT_EQ(editor.frame().windowTitle(), "Untitled - Corvane Whiteout Tool");
  ASSERT_TRUE(editor.doc().HasPage());
  editor.Drag({20, 20}, {40, 40});
  const std::string copy = dir_ / "copy.png";
  editor.dialogs().QueueFileAnswer(copy);
  editor.frame().RunCommand(ID_FILE_SAVE);
  Pump();
  EXPECT_TRUE(editor.frame().IsClosed());
  EXPECT_EQ(Load(copy).pixel_color(100, 100), imaging::kWhite);
  EXPECT_EQ(Load(path_).pixel_color(100, 100), PatternColor(100, 100));
}

// The queued file answer goes to Open's file dialog, and Yes goes to the save prompt for the
// modified page. The other page opens at once, while the close that follows the save only arrives
// once events are pumped.
TEST_F(FrameTest, YesToTheSavePromptOfOpenWritesThePageAndThenEndsTheProgram) {
  const std::string other = dir_ / "other.png";
  WritePng(other, 50, 40);
  Editor editor({path_});
  ASSERT_TRUE(editor.started());
  editor.doc().WhitenPagePixels({0, 0, 9, 9});
  editor.dialogs().QueueFileAnswer(other);
  editor.dialogs().QueueMessageBoxAnswer(ui::IDYES);
  editor.frame().RunCommand(ID_FILE_OPEN);
  EXPECT_EQ(editor.doc().page().width(), 50) << "the chosen page opens";
  Pump();
  EXPECT_TRUE(editor.frame().IsClosed()) << "the save's close still arrives";
  EXPECT_EQ(Load(path_).pixel_color(5, 5), imaging::kWhite);
}

// With no page the tool mode is 0. The top row of the view shows only the background hatch, grey
// 191 or white.
TEST_F(FrameTest, StartedWithoutAPageTheViewShowsOnlyTheBackgroundAndSaveWritesNothing) {
  Editor editor({});
  ASSERT_TRUE(editor.started());
  EXPECT_FALSE(editor.doc().HasPage());
  EXPECT_EQ(editor.doc().tool_mode(), 0);
  const QImage shown = editor.view().grab().toImage();
  for (int x = 0; x < 16; ++x) {
    const QColor c = shown.pixelColor(x, 4);
    ASSERT_TRUE(c == QColor(191, 191, 191) || c == QColor(Qt::white)) << x;
  }
  // A drag without a page modifies nothing, and Save still closes the frame without creating the
  // chosen file.
  editor.Drag({10, 10}, {50, 50});
  EXPECT_FALSE(editor.doc().IsModified()) << "a press without a page does nothing";
  const std::string target = dir_ / "nothing.jpg";
  editor.dialogs().QueueFileAnswer(target);
  editor.frame().RunCommand(ID_FILE_SAVE);
  Pump();
  EXPECT_TRUE(editor.frame().IsClosed());
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace cvnwhite::testing
