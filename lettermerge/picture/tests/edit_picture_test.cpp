// The editing with the real editor program and the real hook library, on real picture files.
#include "edit_picture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "desktop/hooks.h"
#include "desktop/session.h"
#include "desktop/windows.h"
#include "editor_driver.h"
#include "painter/paint_commands.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSaveToCorvane = 2805;

class EditPictureTest : public ::testing::Test {
 protected:
  EditPictureTest()
      : desktop_dir_("CORVANE_DESKTOP_DIR", folder_ / "desktop"),
        actions_("CORVANE_PAINT_TEST_ACTIONS", "stroke 10 10 50 10") {
    fs::create_directories(pictures());
    QImage white(64, 48, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(white.save(QString::fromStdString(picture().string())));
  }

  fs::path pictures() const { return fs::path(folder_.path()) / "my pictures"; }
  fs::path picture() const { return pictures() / "pic one.png"; }
  // The help path of a control beside the real hook library.
  static fs::path help_beside_hook() { return fs::path(CVNHOOK_LIBRARY).parent_path() / "libcvnword.hlp"; }

  // The pen stroke of the test actions reached the file: black on the line, white elsewhere.
  bool stroke_on_disk() const {
    QImage saved(QString::fromStdString(picture().string()));
    return !saved.isNull() && saved.pixelColor(30, 10) == QColor(Qt::black) &&
           saved.pixelColor(30, 40) == QColor(Qt::white);
  }

  std::vector<std::string> files_in_pictures() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pictures())) names.push_back(entry.path().filename().string());
    return names;
  }

  os_test::TempFolder folder_;
  os_test::ScopedEnv desktop_dir_;
  os_test::ScopedEnv actions_;
};

TEST_F(EditPictureTest, SaveToCorvaneSavesThePictureAndEndsTheEditor) {
  std::optional<std::size_t> position;
  bool checked = false;
  std::string text;
  int nested = -1;
  EditorDriver driver("pic one.png - Paint", [&](const EditorView& view) {
    position = PositionOf(view.first_menu, kSaveToCorvane);
    if (!position) return false;
    checked = view.first_menu[*position].checked;
    text = view.first_menu[*position].text;
    nested = EditPicture(picture().string(), help_beside_hook());  // while one waits: refused at once
    return desktop::choose_menu_command(view.window, kSaveToCorvane);
  });

  const std::int32_t result = EditPicture(picture().string(), help_beside_hook());

  EXPECT_FALSE(driver.watchdog_fired());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(position, 3u);  // the fourth entry of the first menu
  EXPECT_TRUE(checked);
  EXPECT_EQ(text, "Save to Corvane");
  EXPECT_EQ(nested, 0);
  EXPECT_TRUE(stroke_on_disk());
  EXPECT_EQ(files_in_pictures(), std::vector<std::string>{"pic one.png"});  // written whole, nothing left over
  EXPECT_TRUE(desktop::installed_hooks(desktop::kMessageFilterHook).empty());
  EXPECT_TRUE(fs::is_empty(desktop::session_subfolder("cvnhook")));  // nothing of the hook outlives the call
  EXPECT_TRUE(desktop::top_level_windows().empty());
}

TEST_F(EditPictureTest, WithoutTheHookLibraryTheEditorStillRunsAndTheResultIsZero) {
  struct Case {
    const char* name;
    fs::path help;
  };
  const Case cases[] = {
      {"no library beside the control", fs::path(folder_.path()) / "cvnword.hlp"},
      {"a control with another file name", fs::path(CVNHOOK_LIBRARY).parent_path() / "libcvnword2.hlp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(picture());
    QImage white(64, 48, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(QString::fromStdString(picture().string())));
    bool item_added = false;
    EditorDriver driver("pic one.png - Paint", [&](const EditorView& view) {
      item_added = item_added || PositionOf(view.first_menu, kSaveToCorvane).has_value();
      if (view.ticks_with_menu < 5) return false;
      // The user saves from the editor's own menu, then leaves it.
      return desktop::choose_menu_command(view.window, painter::kSaveCommand) &&
             desktop::choose_menu_command(view.window, painter::kExitCommand);
    });

    EXPECT_EQ(EditPicture(picture().string(), c.help), 0);

    EXPECT_FALSE(driver.watchdog_fired());
    EXPECT_TRUE(driver.finished());
    EXPECT_FALSE(item_added);
    EXPECT_TRUE(stroke_on_disk());
    EXPECT_TRUE(desktop::installed_hooks(desktop::kMessageFilterHook).empty());
  }
}

TEST_F(EditPictureTest, AFailedSaveKeepsTheEditorOpenAndReportsNothingSaved) {
  // No image format answers to this name: the editor cannot write it.
  const fs::path odd = pictures() / "scan.nosuchformat";
  os_test::ScopedEnv no_stroke("CORVANE_PAINT_TEST_ACTIONS", "");
  int chosen = 0;
  bool open_after_save = false;
  EditorDriver driver("scan.nosuchformat - Paint", [&](const EditorView& view) {
    if (!PositionOf(view.first_menu, kSaveToCorvane)) return false;
    if (chosen == 0) {
      chosen = view.ticks_with_menu;
      return !desktop::choose_menu_command(view.window, kSaveToCorvane);
    }
    if (view.ticks_with_menu < chosen + 10) return false;
    open_after_save = true;
    return desktop::choose_menu_command(view.window, painter::kExitCommand);
  });

  EXPECT_EQ(EditPicture(odd.string(), help_beside_hook()), 0);

  EXPECT_FALSE(driver.watchdog_fired());
  EXPECT_TRUE(open_after_save);
  EXPECT_FALSE(fs::exists(odd));
  EXPECT_EQ(files_in_pictures(), std::vector<std::string>{"pic one.png"});
}

TEST_F(EditPictureTest, TheWaitEndsWhenTheEditorEndsBeforeShowingAWindow) {
  os_test::ScopedEnv at_once("CORVANE_PAINT_TEST_ACTIONS", "exit-at-once");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(EditPicture(picture().string(), help_beside_hook()), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_TRUE(desktop::installed_hooks(desktop::kMessageFilterHook).empty());
}

TEST_F(EditPictureTest, ALibraryLackingAnExportIsNotCalled) {
  const fs::path controls = fs::path(folder_.path()) / "controls";
  fs::create_directories(controls);
  fs::copy_file(PARTIAL_HOOK_LIBRARY, controls / "libcvnhook.so");
  const std::string marks = folder_ / "marks.txt";
  os_test::ScopedEnv marks_env("PARTIAL_HOOK_MARKS", marks);
  os_test::ScopedEnv no_stroke("CORVANE_PAINT_TEST_ACTIONS", "");
  bool item_added = false;
  EditorDriver driver("pic one.png - Paint", [&](const EditorView& view) {
    item_added = item_added || PositionOf(view.first_menu, kSaveToCorvane).has_value();
    if (view.ticks_with_menu < 5) return false;
    return desktop::choose_menu_command(view.window, painter::kExitCommand);
  });

  EXPECT_EQ(EditPicture(picture().string(), controls / "cvnword.hlp"), 0);

  EXPECT_FALSE(driver.watchdog_fired());
  EXPECT_TRUE(driver.finished());
  EXPECT_FALSE(item_added);
  EXPECT_FALSE(fs::exists(marks));
  EXPECT_TRUE(desktop::installed_hooks(desktop::kMessageFilterHook).empty());
}

}  // namespace
