// The control in the real host: corvhost creates it by ProgID and calls EditPicture; the control
// library finds the hook library beside itself and the editor beside the host.
#include <signal.h>

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "desktop/windows.h"
#include "editor_driver.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Registers the control library in a private registry file and runs the host on a script that
// creates the control and calls EditPicture. The test plays the user by choosing command 2805 once
// it is the fourth entry of a window's first menu.
TEST(HostedEditPicture, TheHostGetsTheHookLibrarysValue) {
  os_test::TempFolder folder;
  os_test::ScopedEnv desktop_dir("CORVANE_DESKTOP_DIR", folder / "desktop");
  os_test::ScopedEnv actions("CORVANE_PAINT_TEST_ACTIONS", "stroke 5 20 40 20");
  const fs::path picture = fs::path(folder.path()) / "a picture.png";
  QImage white(48, 32, QImage::Format_RGB32);
  white.fill(Qt::white);
  ASSERT_TRUE(white.save(QString::fromStdString(picture.string())));
  const QString registry = QString::fromStdString(folder / "registry.ini");
  // The registration is written to the registry file in the test folder; the later host run reads
  // the same file.
  ASSERT_EQ(QProcess::execute(CORVHOST_PATH, {"--registry", registry, "--register", CVNWORD_LIBRARY}), 0);
  os_test::write_text(folder / "edit.corvhost",
                      "create CVNWORD.CvnwordCtrl.1\ncall EditPicture \"" + picture.string() + "\"\nquit\n");

  QProcess host;
  // The script "edit.corvhost" is named relative to this working directory.
  host.setWorkingDirectory(QString::fromStdString(folder.path()));
  host.start(CORVHOST_PATH, {"--registry", registry, "edit.corvhost"});
  ASSERT_TRUE(host.waitForStarted());
  bool chosen = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The host is polled every 50 ms for up to 60 seconds; once a command has been chosen, the loop
  // only waits for the host to end.
  while (!host.waitForFinished(50) && std::chrono::steady_clock::now() < give_up) {
    if (chosen) continue;
    for (const desktop::WindowHandle window : desktop::top_level_windows()) {
      const auto bar = desktop::window_menu(window);
      const auto first = bar ? desktop::sub_menu(*bar, 0) : std::nullopt;
      const auto items = first ? desktop::menu_items(*first) : std::nullopt;
      // chosen takes the result of the last matching window in each pass.
      if (items && PositionOf(*items, 2805) == 3u) chosen = desktop::choose_menu_command(window, 2805);
    }
  }
  // The host is still running when the time is up: every window's process and then the host are
  // killed, so the test does not leave them behind.
  if (host.state() != QProcess::NotRunning) {
    // Given up: the editors on this test's own desktop go with the host.
    for (const desktop::WindowHandle window : desktop::top_level_windows()) {
      if (const auto pid = desktop::window_process_id(window)) ::kill(*pid, SIGKILL);
    }
    host.kill();
    host.waitForFinished();
  }
  ASSERT_TRUE(chosen);
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  // The host writes "= " followed by the call's result; 1 is the expected result after Save to
  // Corvane.
  EXPECT_EQ(host.readAllStandardOutput().toStdString(), "= 1\n");
  QImage saved(QString::fromStdString(picture.string()));
  // The stroke runs from (5,20) to (40,20) and so passes through (20,20); black there shows that
  // the save reached the file.
  EXPECT_EQ(saved.pixelColor(20, 20), QColor(Qt::black));
}

}  // namespace
