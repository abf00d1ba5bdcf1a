// cvnwhite as a process: its command line, a scripted session with a snapshot, and the
// automation class "Cvnwhite.Document" served from a process of its own.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "automation/class_loader.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "test_support.h"

namespace cvnwhite::testing {
namespace {

// exit_code stays -1 when the process timed out and is set to -2 when it did not exit normally.
struct RunResult {
  int exit_code = -1;
  std::string out, err;
};

// Runs the program built at CVNWHITE_PROGRAM with the given arguments and environment, waiting up
// to 60 seconds. On timeout the process is killed and waited for before an empty RunResult is
// returned, so the QProcess is not destroyed while the program is still running.
RunResult RunProgram(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(CVNWHITE_PROGRAM, args);
  RunResult run;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

class Program : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(Program, APageThatCannotBeLoadedEndsTheProgramWithItsReasonAndNothingWaits) {
  const std::string missing = dir_ / "missing.jpg";
  const RunResult run = RunProgram({QString::fromStdString(missing)});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  // Under the test the message box text appears on stderr, carrying the word "messagebox" and the
  // failing path.
  EXPECT_NE(run.err.find("messagebox"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;

  const RunResult two = RunProgram({"a.jpg", "b.jpg"});
  // Two pages on the command line end the program with exit code 2.
  EXPECT_EQ(two.exit_code, 2);
}

TEST_F(Program, AScriptedSessionWhitensSnapshotsAndSavesThePage) {
  const std::string page = dir_ / "page.jpg";
  WriteJpeg(page, 800, 1000);
  const std::string shot = dir_ / "shot.png";
  const std::string script = dir_ / "session.txt";
  std::ofstream(script) << "resize 700 500\n"
                           "command 32774\n"        // zoom 0.5: the page is 400 x 500
                           "drag 40 40 140 90\n"    // page pixels 80..279, 80..179
                           "snapshot " << shot << "\n"
                           "command 57603\n"
                           "echo not reached\n";
  const RunResult run = RunProgram({QString::fromStdString(page), "--script", QString::fromStdString(script)});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  // The output is only "closed", so the session ended at the command before the echo line.
  EXPECT_EQ(run.out, "closed\n");

  const imaging::Image saved = Load(page);
  EXPECT_EQ(saved.source_format(), imaging::Format::Jpeg);
  // At 180,300, below the whitened rows, WriteJpeg's red value is 40 + (180 + 300) x 120 / 1800 =
  // 72, which is well under 200.
  EXPECT_GE(saved.pixel_color(180, 130).red, 250);
  EXPECT_LT(saved.pixel_color(180, 300).red, 200);

  // The window as shown: the whited rectangle on the page, the hatch beside it.
  const QImage window(QString::fromStdString(shot));
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(window.width(), 700);
  int white = 0, hatch = 0;
  for (int x = 0; x < window.width(); ++x) {
    for (int y = 0; y < window.height(); ++y) {
      const QColor c = window.pixelColor(x, y);
      white += c == QColor(Qt::white);
      hatch += c == QColor(191, 191, 191);
    }
  }
  // The drag spanned 100 x 50 client pixels, so at least that many white pixels are expected.
  EXPECT_GT(white, 100 * 50) << "the whited rectangle and the hatch's gaps";
  EXPECT_GT(hatch, 1000) << "the hatched background beside the page";
}

// A script that asks for a window beyond any screen is refused at that line: its picture would
// not fit in memory (30000 x 30000 took 3.6 GB offscreen).
TEST_F(Program, AScriptedWindowBeyondAnyScreenIsRefused) {
  const std::string page = dir_ / "page.png";
  WritePng(page, 40, 30);
  const std::string script = dir_ / "session.txt";
  std::ofstream(script) << "resize 8192 600\nresize 600 9000\necho not reached\n";
  const RunResult run = RunProgram({QString::fromStdString(page), "--script", QString::fromStdString(script)});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_EQ(run.out, "error: line 2: resize W H (1 to 8192)\n");
}

TEST_F(Program, TheInstallerRegistersTheAutomationClassAndOpenPictureAlwaysGivesZero) {
  const std::string registry_file = dir_ / "registry.ini";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // CORVANE_REGISTRY points the program, the installer and automation::Registry at a file inside
  // the temp folder.
  env.insert("CORVANE_REGISTRY", QString::fromStdString(registry_file));
  // The program writes no registration of its own: asked to, it says who does, and takes the
  // flag for no page.
  const RunResult self = RunProgram({"/Regserver"}, env);
  EXPECT_EQ(self.exit_code, 2);
  EXPECT_NE(self.err.find("cvnwhite-install registers Cvnwhite.Document"), std::string::npos) << self.err;
  EXPECT_EQ(self.err.find("Cannot open"), std::string::npos) << self.err;
  EXPECT_FALSE(automation::Registry(registry_file).find("Cvnwhite.Document").has_value());

  QProcess installer;
  installer.setProcessEnvironment(env);
  installer.start(CVNWHITE_INSTALLER, {});
  ASSERT_TRUE(installer.waitForFinished(60000));
  ASSERT_EQ(installer.exitCode(), 0) << installer.readAllStandardError().toStdString();
  automation::Registry registry(registry_file);
  const auto entry = registry.find("Cvnwhite.Document");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->clsid, "{D6D3AFA7-D744-43E3-BD6A-7FC27C6A9AC5}");
  // The paths are compared after canonical() so that relative forms or symlinks do not make them
  // differ.
  EXPECT_EQ(std::filesystem::canonical(entry->program), std::filesystem::canonical(CVNWHITE_PROGRAM));

  const std::string page = dir_ / "page.png";
  WritePng(page, 40, 30);
  {
    // The braces end the object's lifetime before /Unregserver runs.
    auto document = automation::create_object(registry, "Cvnwhite.Document");
    EXPECT_EQ(document->call("OpenPicture", {automation::Variant(page)}), automation::Variant(0));
    // The lowercase method name is still found. A missing page still gives 0, as with the
    // in-process call.
    EXPECT_EQ(document->call("openpicture", {automation::Variant(dir_ / "missing.png")}), automation::Variant(0));
    EXPECT_THROW(document->get("Path"), automation::Error) << "one method and no properties";
  }

  // /Unregserver exits 0 and removes the Cvnwhite.Document entry from the same registry file.
  const RunResult unreg = RunProgram({"/Unregserver"}, env);
  EXPECT_EQ(unreg.exit_code, 0);
  EXPECT_FALSE(automation::Registry(registry_file).find("Cvnwhite.Document").has_value());
}

}  // namespace
}  // namespace cvnwhite::testing

namespace cvnwhite::testing {
namespace {

// The profile keeps the four pages opened last, newest first, each once; a page that could not
// be opened is not listed.
TEST_F(Program, ThePagesOpenedLastAreKeptInTheProfile) {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir_ / "config"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const std::string script = dir_ / "quit.cvnwhite";
  std::ofstream(script) << "quit\n";
  std::vector<std::string> pages;
  for (int i = 0; i < 5; ++i) {
    pages.push_back(dir_ / ("page" + std::to_string(i) + ".png"));
    WritePng(pages.back(), 20, 10);
  }
  // Tracing the list, newest first: after 0 it is [0], after 1 [1,0], after 2 [2,1,0], after 1
  // again [1,2,0], after 3 [3,1,2,0] and after 4 [4,3,1,2]. Page 0 drops off as the fifth entry,
  // and the missing page is never added.
  for (const std::string& page : {pages[0], pages[1], pages[2], pages[1], pages[3], pages[4], dir_ / "missing.png"})
    RunProgram({QString::fromStdString(page), "--script", QString::fromStdString(script)}, env);
  std::ifstream profile(dir_ / "config/corvane/cvnwhite.ini");
  std::stringstream text;
  text << profile.rdbuf();
  EXPECT_EQ(text.str(), "[Recent File List]\nFile1=" + pages[4] + "\nFile2=" + pages[3] + "\nFile3=" + pages[1] +
                            "\nFile4=" + pages[2] + "\n");
}

}  // namespace
}  // namespace cvnwhite::testing
