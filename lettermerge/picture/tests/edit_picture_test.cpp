// The editing with the real editor program and the real hook library, on real picture files.
#include "edit_picture.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <thread>

#include "desktop/hooks.h"
#include "desktop/session.h"
#include "desktop/windows.h"
#include "editor_driver.h"
#include "host_events.h"
#include "os/child_process.h"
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
  // A wait that missed the editor's end would hang here (the test's time-out).
  os_test::ScopedEnv at_once("CORVANE_PAINT_TEST_ACTIONS", "exit-at-once");
  EXPECT_EQ(EditPicture(picture().string(), help_beside_hook()), 0);
  EXPECT_TRUE(desktop::installed_hooks(desktop::kMessageFilterHook).empty());
  EXPECT_TRUE(OwnEditors().empty());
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

TEST_F(EditPictureTest, ADesktopThatCannotBeUsedStillWaitsForTheEditor) {
  // Readable by others, so it is refused: the editor runs without the command.
  const fs::path desktop_dir = fs::path(folder_.path()) / "desktop";
  fs::create_directories(desktop_dir);
  ASSERT_EQ(::chmod(desktop_dir.c_str(), 0755), 0);
  bool seen_running = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    // The user closes the editor once it runs (there is no desktop to do it through).
    for (pid_t editor : OwnEditors()) {
      seen_running = true;
      ::kill(editor, SIGTERM);
    }
  });
  user.start(100);
  std::atomic<bool> done{false};
  std::thread watchdog([&done] {
    for (int i = 0; i < 400 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (pid_t editor : OwnEditors()) ::kill(editor, SIGKILL);
  });

  std::int32_t result = -1;
  EXPECT_NO_THROW(result = EditPicture(picture().string(), help_beside_hook()));
  done = true;
  watchdog.join();

  EXPECT_EQ(result, 0);
  EXPECT_TRUE(seen_running);  // it returned only after the editor had run and ended
  EXPECT_TRUE(OwnEditors().empty());  // and reaped it
}

TEST_F(EditPictureTest, APictureNameThatLooksLikeAnOptionReachesTheEditor) {
  // A name relative to the current folder that the editor's toolkit would read as its own option.
  const fs::path before = fs::current_path();
  fs::current_path(pictures());
  fs::rename(picture(), pictures() / "-style=pic one.png");
  EditorDriver driver("-style=pic one.png - Paint", [&](const EditorView& view) {
    return PositionOf(view.first_menu, kSaveToCorvane) && desktop::choose_menu_command(view.window, kSaveToCorvane);
  });

  const std::int32_t result = EditPicture("-style=pic one.png", help_beside_hook());
  fs::current_path(before);

  EXPECT_FALSE(driver.watchdog_fired());
  EXPECT_EQ(result, 1);
  fs::rename(pictures() / "-style=pic one.png", picture());
  EXPECT_TRUE(stroke_on_disk());
}

TEST_F(EditPictureTest, TheEditorStillSavesAndEndsWhenTheDesktopGoesAway) {
  // The session's folder vanishes under the running editor (its user logged out, say), and
  // cannot be made again: commands that reach it then are still carried out, and it ends well.
  const fs::path session = fs::path(folder_.path()) / "session";
  os_test::ScopedEnv desktop_dir("CORVANE_DESKTOP_DIR", (session / "desktop").string());
  fs::create_directories(session);
  auto editor = os::ChildProcess::start({"mspaint.exe", picture().string()});
  ASSERT_TRUE(editor.started());
  std::optional<desktop::WindowHandle> window;
  for (int i = 0; i < 200 && !window && !editor.has_ended(); ++i) {
    window = FindPaintWindow(editor.pid());
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(window.has_value());
  // Connected while the folder is there; the requests go after it has gone.
  const std::string socket_path = (session / "desktop" / ("process-" + std::to_string(editor.pid()) + ".socket")).string();
  const auto connected = [&socket_path] {
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return client;
  };
  const int save = connected(), close = connected();
  fs::rename(session, fs::path(folder_.path()) / "gone");
  const auto ask = [](int client, const std::string& request) {
    EXPECT_EQ(::send(client, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    pollfd answer{client, POLLIN, 0};
    EXPECT_EQ(::poll(&answer, 1, 5000), 1);
    ::close(client);
  };

  // Save, then close: the editor carries them out in that order once it has answered both.
  ask(save, "choose\t" + std::to_string(*window) + "\t" + std::to_string(painter::kSaveCommand) + "\n");
  ask(close, "message\t" + std::to_string(*window) + "\t" + std::to_string(desktop::kCloseMessage) + "\t0\t0\n");
  for (int i = 0; i < 100 && !editor.has_ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!editor.has_ended()) ::kill(editor.pid(), SIGKILL);

  EXPECT_EQ(editor.wait(), 0);  // ended as its user asked, not aborted
  EXPECT_TRUE(stroke_on_disk());
}

TEST_F(EditPictureTest, ADesktopGoneAwayWhileEditingEndsTheCallWell) {
  const fs::path session = fs::path(folder_.path()) / "session";
  os_test::ScopedEnv desktop_dir("CORVANE_DESKTOP_DIR", (session / "desktop").string());
  fs::create_directories(session);
  EditorDriver driver("pic one.png - Paint", [&](const EditorView& view) {
    if (!PositionOf(view.first_menu, kSaveToCorvane)) return false;
    // The session's folder vanishes and cannot be made again; then the editor is closed.
    fs::rename(session, fs::path(folder_.path()) / "gone");
    for (pid_t editor : OwnEditors()) ::kill(editor, SIGTERM);
    return true;
  });

  std::int32_t result = -1;
  EXPECT_NO_THROW(result = EditPicture(picture().string(), help_beside_hook()));

  EXPECT_TRUE(driver.finished());
  EXPECT_FALSE(driver.watchdog_fired());
  EXPECT_EQ(result, 0);
}

TEST(EditPictureWait, APauseStillPausesWhileTheHostIsQuitting) {
  std::chrono::steady_clock::duration paused{};
  QTimer::singleShot(0, [&paused] {
    // The host is on its way out: from here every event loop of its thread ends at once.
    QCoreApplication::exit(0);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) PauseProcessingHostEvents(std::chrono::milliseconds(50));
    paused = std::chrono::steady_clock::now() - start;
  });
  QCoreApplication::exec();
  // Not a spin: the editing's waits keep their pace until the editor has ended.
  EXPECT_GE(paused, std::chrono::milliseconds(150));
}

}  // namespace
