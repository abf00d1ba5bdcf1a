/*
 * Checks starting outside programs, sleeping, and finding a document's program. tzo_CreateProcess
 * splits its command line into arguments without a shell and waits for the program unless the mode
 * is exactly "NOWAIT". It returns 0 once the program starts, or -1 with a trace message when it
 * cannot start. findExecutable is checked against a desktop configuration built under a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "installed_test_support.h"
#include "module.h"

namespace {

using namespace installed_test;

const std::string kFailure = "error: tzo_CreateProcess failed. Please call support.";

bool appears_within(const std::string& path, std::chrono::milliseconds limit) {
  // Polls every 10 ms until the file exists or the limit passes, so a program that is not waited
  // for can finish in its own time.
  auto end = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class CreateProcessTest : public ApplicationTest {
 protected:
  TempFolder folder;
};

TEST_F(CreateProcessTest, WaitsForTheProgramUnlessTheModeIsExactlyNOWAIT) {
  EXPECT_EQ(tzo_CreateProcess(c_arg("/bin/true"), c_arg("")), 0);
  EXPECT_EQ(tzo_CreateProcess(c_arg("false"), c_arg("")), 0);  // the exit code is not reported

  struct Case {
    const char* mode;
    bool waits;
  };
  // Only "NOWAIT" in capitals with nothing around it returns early; lowercase, "WAIT", the empty
  // text and a trailing space all wait.
  for (const Case& c : {Case{"", true}, Case{"nowait", true}, Case{"WAIT", true}, Case{"NOWAIT ", true},
                        Case{"NOWAIT", false}}) {
    SCOPED_TRACE(c.mode);
    std::string done = folder / (std::string("done_") + c.mode);
    std::string go = folder / (std::string("go_") + c.mode);
    // A program waited for takes a moment before it writes its file; one not waited for writes
    // it only once the test lets it, so that it cannot have written it before the call returns.
    std::string command = c.waits ? "/bin/sh -c \"sleep 0.3; echo done > '" + done + "'\""
                                  : "/bin/sh -c \"while [ ! -e '" + go + "' ]; do sleep 0.01; done; echo done > '" +
                                        done + "'\"";
    EXPECT_EQ(tzo_CreateProcess(c_arg(command), c_arg(c.mode)), 0);
    EXPECT_EQ(fs::exists(done), c.waits);
    // The go file releases the program that was not waited for; programs that were waited for
    // never look at it.
    write_text(go, "");
    EXPECT_TRUE(appears_within(done, std::chrono::seconds(60)));
  }
  EXPECT_EQ(count_in_trace(kFailure), 0);
}

TEST_F(CreateProcessTest, SplitsTheCommandLineByTheWindowsRulesWithoutAShell) {
  std::string out = folder / "args";
  // Here $0 becomes the output path and the rest are the arguments. Quoted words stay together,
  // backslash-escaped quotes stay quotes, and $HOME and ; arrive as plain text, since no shell
  // reads the outer line.
  std::string command = "/bin/sh -c \"printf '%s|' \\\"$@\\\" > \\\"$0\\\"\" " + out +
                        " \"two words\" say\\\"hi\\\" $HOME ;";
  EXPECT_EQ(tzo_CreateProcess(c_arg(command), c_arg("")), 0);
  EXPECT_EQ(read_text(out), "two words|say\"hi\"|$HOME|;|");
}

TEST_F(CreateProcessTest, AProgramThatCannotStartIsReported) {
  // An unknown name, a missing path and an empty or blank command are all reported, even in NOWAIT
  // mode.
  for (const char* command : {"corvane-no-such-program arg", "/no/such/program", "", "   "}) {
    SCOPED_TRACE(command);
    runtime::clear_trace();
    EXPECT_EQ(tzo_CreateProcess(c_arg(command), c_arg("NOWAIT")), -1);
    EXPECT_EQ(runtime::trace(), std::vector<std::string>{kFailure});
  }
}

TEST(TzoSleep, SleepsTheGivenMillisecondsAndNothingForNegativeOnes) {
  auto start = std::chrono::steady_clock::now();
  tzo_sleep(-1);  // would be some 49 days read as unsigned
  tzo_sleep(INT32_MIN);
  tzo_sleep(0);
  tzo_sleep(30);
  // Only a lower bound is checked, so a slow machine cannot fail the test.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

// A desktop of the test's own: a type for ".cvp" files, its default application and its program.
TEST(FindExecutable, NamesTheProgramOfTheDocumentsDefaultApplication) {
  TempFolder root;
  ScopedEnv data_home("XDG_DATA_HOME", root / "data");
  ScopedEnv data_dirs("XDG_DATA_DIRS", root / "sysdata");
  ScopedEnv config_home("XDG_CONFIG_HOME", root / "config");
  ScopedEnv config_dirs("XDG_CONFIG_DIRS", root / "sysconfig");
  // PATH holds only the test's bin folder, so the Exec name pageview resolves to the program
  // written there.
  ScopedEnv path("PATH", root / "bin");
  // globs2 maps *.cvp to a MIME type, mimeapps.list maps that type to pageview.desktop, and its
  // Exec line names the program that findExecutable returns as a full path.
  write_text(root / "data/mime/globs2", "50:application/x-corvane-page:*.cvp\n");
  write_program(root / "bin/pageview", "exit 0");
  write_text(root / "data/applications/pageview.desktop", "[Desktop Entry]\nExec=pageview %f\n");
  write_text(root / "config/mimeapps.list", "[Default Applications]\napplication/x-corvane-page=pageview.desktop\n");
  write_text(root / "docs/page.cvp", "x");
  write_text(root / "docs/notes.unknownext", "x");

  EXPECT_STREQ(findExecutable(c_arg(root / "docs/page.cvp")), (root / "bin/pageview").c_str());
  // An unknown extension and a missing file both give the empty text.
  EXPECT_STREQ(findExecutable(c_arg(root / "docs/notes.unknownext")), "");
  EXPECT_STREQ(findExecutable(c_arg(root / "docs/missing.cvp")), "");
}

}  // namespace
