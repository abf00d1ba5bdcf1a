// corvmain as a process on a small application folder: the login bundle, the start-screen rule,
// and the start-up failures with their exit codes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The spawned program gets this process's environment, so whatever the test runner exports reaches
// it unchanged.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Holds one run of the program: its exit status and every line of its trace log. exit_code stays
// -1 when the process could not be spawned.
struct Outcome {
  int exit_code = -1;
  std::vector<std::string> trace;
  bool has(const std::string& line) const { return std::find(trace.begin(), trace.end(), line) != trace.end(); }
  bool has_prefix(const std::string& prefix) const {
    // rfind(prefix, 0) only looks for a match at position 0, so this is a starts-with test over
    // all trace lines.
    return std::any_of(trace.begin(), trace.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; });
  }
};

void write_file(const fs::path& folder, const std::string& name, const std::string& text) {
  std::ofstream(folder / name) << text;
}

class StartupTest : public ::testing::Test {
 protected:
  // Each call removes the whole folder before rebuilding it, so calling it again gives a fresh
  // application. The screens run show_bundle, which prints the three login items in brackets; a
  // trace line such as "print: items [first] [b] []" therefore shows what the bundle held.
  void SetUp() override {
    const char* binary = std::getenv("CORVMAIN_BIN");
    ASSERT_NE(binary, nullptr) << "CORVMAIN_BIN names the corvmain program";
    binary_ = binary;
    // The process id keeps test programs that run at the same time out of each other's folders.
    folder_ = fs::temp_directory_path() / ("corvmain-startup-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    app_ = folder_ / "app";
    fs::create_directories(app_);
    write("prorun4.lib", "library prorun4\n");
    write("prorw4.lib", "library prorw4\n");
    write("smsysmen", "");
    write("start.jpl",
          "proc show_bundle\n"
          "  vars a, b, c\n"
          "  receive bundle \"cmdline_login\" data a, b, c\n"
          "  print \"items [\" & a & \"] [\" & b & \"] [\" & c & \"]\"\n"
          "end\n");
    for (const char* screen : {"tzo_start_screen", "first", "other"})
      write(std::string(screen) + ".scr", "title " + std::string(screen) + "\nentry show_bundle\n");
    // An empty key file, passed with --rt-keys, so no keys from the environment are used.
    write("none.keys", "");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(const std::string& name, const std::string& text) { write_file(app_, name, text); }

  // Fixed options point the program at the test application, the empty key file and a trace log;
  // the test's own arguments follow them.
  Outcome run(std::vector<std::string> args) {
    const fs::path log = folder_ / "trace.log";
    // Without this, a run that writes no log would be read with the previous run's lines.
    fs::remove(log);
    std::vector<std::string> argv = {binary_, "--rt-app=" + app_.string(), "--rt-keys=" + (app_ / "none.keys").string(),
                                     "--rt-log=" + log.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // posix_spawn needs writable char pointers ending in a null pointer; they point into argv,
    // which lives until run returns.
    for (auto& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard streams go to /dev/null, so the child cannot wait for input or mix its
    // output into the test's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Outcome result;
    const int spawned = posix_spawn(&pid, binary_.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gets 128 plus the signal number, as a shell reports it: SIGSEGV
    // (11) gives 139.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(log);
    // A missing log fails to open and leaves trace empty.
    for (std::string line; std::getline(in, line);) result.trace.push_back(line);
    return result;
  }

  std::string binary_;
  fs::path folder_, app_;
};

// Print lines are skipped because show_bundle prints the items on purpose; every other line must
// not contain the password.
TEST_F(StartupTest, TraceNeverHoldsTheLoginItems) {
  const Outcome r = run({"first", "secret-password"});
  for (const auto& line : r.trace) {
    if (line.rfind("print: ", 0) != 0) {
      EXPECT_EQ(line.find("secret-password"), std::string::npos) << line;
    }
  }
}

// The first argument names the start screen unless --rt-start is given. The bundle always has
// three items: missing ones are empty and extra ones are dropped, so "d" never appears. Quotes and
// commas pass through unchanged.
TEST_F(StartupTest, LoginBundleAndStartScreen) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* screen;
    std::string items;
  };
  const Case cases[] = {
      {"no arguments", {}, "tzo_start_screen", "items [] [] []"},
      {"two arguments", {"first", "b"}, "first", "items [first] [b] []"},
      {"four arguments", {"first", "b", "c", "d"}, "first", "items [first] [b] [c]"},
      {"option wins", {"--rt-start=other", "first", "b"}, "other", "items [first] [b] []"},
      {"double quote", {"first", "say \"hi\", ok"}, "first", "items [first] [say \"hi\", ok] []"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.has(std::string("screen: ") + c.screen));
    EXPECT_TRUE(r.has("print: " + c.items));
  }
}

TEST_F(StartupTest, EmptyFirstArgumentStartsTheEmptyScreenName) {
  // An empty first argument still replaces the default screen, and the bundle is still sent with
  // three items.
  const Outcome r = run({""});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.has("screen: tzo_start_screen"));
  EXPECT_TRUE(r.has("send: bundle \"cmdline_login\" (3 items)"));
}

// Two items of 3,000 characters cannot both fit, yet the run still succeeds, and the printed line
// begins with the first item followed by x characters.
TEST_F(StartupTest, OverlongArgumentsAreCutToFitTheBundle) {
  const std::string item(3000, 'x');
  const Outcome r = run({"first", item, item});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.has("screen: first"));
  const auto printed = std::find_if(r.trace.begin(), r.trace.end(),
                                    [](const auto& l) { return l.rfind("print: items [first] [xxxx", 0) == 0; });
  ASSERT_NE(printed, r.trace.end());
  EXPECT_LT(printed->size(), 1024u) << "the bundle command fits its 1,024-byte buffer";
}

// prepare changes a fresh application. Each failure must exit with 2, write its message, and send
// no bundle and show no screen.
TEST_F(StartupTest, FailuresEndWithExitCodeTwo) {
  struct Case {
    const char* name;
    void (*prepare)(const fs::path& app);
    const char* message;
  };
  const Case cases[] = {
      {"system library missing", [](const fs::path& app) { fs::remove(app / "prorun4.lib"); },
       "message: Library not found (prorun4.lib)"},
      {"system library malformed", [](const fs::path& app) { write_file(app, "prorun4.lib", "not a library\n"); },
       "message: Cannot open library (prorun4.lib)"},
      {"engine fails",
       [](const fs::path& app) {
         // A plain file named "blocker" stands where the database folder's parent folder should
         // be, so the folder blocker/db cannot be created.
         write_file(app, "blocker", "a file where the database folder should go");
         write_file(app, "prorun4.lib", "library prorun4\njdb-database blocker/db\n");
       },
       "message: Database engine initialization failed: jdb: cannot create the database folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp rebuilds the application from scratch, so the damage from one case does not carry into
    // the next.
    SetUp();
    c.prepare(app_);
    const Outcome r = run({"first"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.has(c.message));
    EXPECT_FALSE(r.has_prefix("send: ")) << "no bundle after a failed start";
    EXPECT_FALSE(r.has_prefix("screen: ")) << "no screen loop after a failed start";
  }
}

// Only the report library is removed; the run-time library stays in place, and the program still
// starts the screen named by the first argument.
TEST_F(StartupTest, MissingReportLibraryDoesNotStopStartUp) {
  fs::remove(app_ / "prorw4.lib");
  const Outcome r = run({"first"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.has("screen: first"));
}

}  // namespace
