// The install tables, and the installed functions that reach windows, help, the clock and
// plain arithmetic.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "installed_test_support.h"
#include "module.h"
#include "os/fake_clock.h"
#include "os/help_viewer.h"
#include "runtime/windows.h"

namespace {

using namespace installed_test;
using std::chrono::system_clock;

// Checks each entry of the installed table in order: its prototype text, its result kind, a
// function, and zero language, timer interval and argument mask.
TEST(InstallTables, HoldThePrototypedFunctionsInTheirOrderWithTheirResultKinds) {
  struct Expected {
    const char* prototype;
    std::uint8_t kind;
  };
  const Expected expected[] = {
      {"mkdirs(s)", 8},           {"tzo_rmdir(s)", 8},           {"splitTif(s,s)", 8},
      {"findExecutable(s)", 12},  {"getEnvVar(s)", 12},          {"getIniVar(s,s)", 12},
      {"setIniVar(s,s,s)", 8},    {"listDirectory(s,s)", 0},     {"cleanTempDirectory(s,s,i)", 0},
      {"tzo_sleep(i)", 0},        {"getODBCDataSourceNames(s,s)", 8}, {"get_current_key()", 8},
      {"tzo_CreateProcess(s,s)", 8}, {"int_to_ascii(i)", 12},    {"tzo_WinHelp(s)", 12},
      {"modulus(i,i)", 8},        {"showWindow(i,i)", 8},        {"setWindowPos(i,i,i)", 8},
      {"getScreenHeight(i)", 24}, {"getScreenWidth(i)", 24},     {"setYear(i)", 8},
      {"pdummy(i)", 8},
  };
  // Asserted first so that the loop over 22 entries never reads past the table.
  ASSERT_EQ(corvmain::prototyped_function_count, 22);
  for (int i = 0; i < 22; ++i) {
    const install_entry& entry = corvmain::prototyped_functions[i];
    SCOPED_TRACE(expected[i].prototype);
    EXPECT_STREQ(entry.text, expected[i].prototype);
    EXPECT_EQ(entry.result_kind, expected[i].kind);
    EXPECT_NE(entry.function, nullptr);
    EXPECT_EQ(entry.language, 0);
    EXPECT_EQ(entry.timer_interval, 0);
    EXPECT_EQ(entry.arg_mask, 0);
  }
  // Two entries are also matched against the exact function, not only checked for being non-null.
  EXPECT_EQ(corvmain::prototyped_functions[2].function, reinterpret_cast<sm_function>(splitTif));
  EXPECT_EQ(corvmain::prototyped_functions[11].function, reinterpret_cast<sm_function>(get_current_key));

  struct Placeholder {
    const install_entry* table;
    std::int32_t count;
    const char* name;
  };
  // Each of the six other tables holds one placeholder entry, named after its kind.
  const Placeholder placeholders[] = {
      {corvmain::screen_functions, corvmain::screen_function_count, "sdummy"},
      {corvmain::group_functions, corvmain::group_function_count, "gdummy"},
      {corvmain::field_functions, corvmain::field_function_count, "fdummy"},
      {corvmain::tabcard_functions, corvmain::tabcard_function_count, "cddummy"},
      {corvmain::grid_functions, corvmain::grid_function_count, "grdummy"},
      {corvmain::control_functions, corvmain::control_function_count, "cdummy"},
  };
  for (const Placeholder& p : placeholders) {
    EXPECT_EQ(p.count, 1);
    EXPECT_STREQ(p.table[0].text, p.name);
  }
  // The OR is zero only if every placeholder returns zero when called with null or zero arguments.
  EXPECT_EQ(sdummy(nullptr, 0) | gdummy(nullptr, 0) | fdummy(0, nullptr, 1, 0) | cddummy(nullptr, 0) |
                grdummy(nullptr, 0) | cdummy(nullptr) | pdummy(7),
            0);
}

TEST(IntToAscii, GivesTheCharacterOfTheLowByte) {
  struct Case {
    int code;
    const char* text;
  };
  // Only the low byte counts. 321 is 256 + 65 and gives "A"; -191 wraps to 65 as well. A low byte
  // of 0, as from 0 or 256, gives the empty text.
  for (const Case& c : {Case{65, "A"}, Case{321, "A"}, Case{32, " "}, Case{0, ""}, Case{256, ""},
                        Case{-191, "A"}, Case{0xE9, "\xE9"}}) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(int_to_ascii(c.code), c.text);
  }
}

TEST(Modulus, TakesTheSignOfTheDividendAndNeverFaults) {
  struct Case {
    int dividend, divisor, remainder;
  };
  // The remainder takes the dividend's sign, as in C. A divisor of 0 gives 0, and so does INT_MIN
  // % -1, which would overflow as a plain division.
  for (const Case& c : {Case{7, 3, 1}, Case{7, -3, 1}, Case{-7, 3, -1}, Case{-7, -3, -1}, Case{6, 3, 0},
                        Case{0, 5, 0}, Case{7, 0, 0}, Case{0, 0, 0}, Case{INT_MIN, -1, 0},
                        Case{INT_MIN, 1, 0}, Case{INT_MIN, INT_MAX, -1}, Case{INT_MAX, INT_MIN, INT_MAX}}) {
    SCOPED_TRACE(std::to_string(c.dividend) + " % " + std::to_string(c.divisor));
    EXPECT_EQ(modulus(c.dividend, c.divisor), c.remainder);
  }
}

class SetYearTest : public ::testing::Test {
 protected:
  // 15 June 2023, 10:20:30.25 UTC.
  system_clock::time_point moment = system_clock::from_time_t(1686824430) + std::chrono::milliseconds(250);
  // The guard puts the fake clock in place of the system clock while the fixture lives; member
  // order builds moment, then the clock from it, then the guard.
  os::FakeClock clock{moment};
  os::ScopedClock guard{clock};
};

TEST_F(SetYearTest, ReplacesOnlyTheYearOfTheUtcTime) {
  // setYear returns the year in force before the call and sets a time that differs only in its
  // year, down to the 250 ms.
  EXPECT_EQ(setYear(2030), 2023);
  // 15 June 2030, 10:20:30.25 UTC.
  auto expected = system_clock::from_time_t(1907749230) + std::chrono::milliseconds(250);
  EXPECT_EQ(clock.settings(), std::vector<system_clock::time_point>{expected});
  EXPECT_EQ(setYear(2023 + 65536), 2030);  // only the low 16 bits count
  // The second call returned 2030, the year the first call set, and its year 2023 puts the clock
  // back to the starting moment exactly.
  EXPECT_EQ(clock.now(), moment);
}

TEST_F(SetYearTest, MomentsTheSystemTimeCannotHoldAreNotSetAndARefusalIsNotReported) {
  // Years the system time cannot hold are not set, nothing is recorded, and the current year is
  // still returned.
  EXPECT_EQ(setYear(0), 2023);
  EXPECT_EQ(setYear(1600), 2023);
  EXPECT_EQ(setYear(-1), 2023);  // 65535
  EXPECT_TRUE(clock.settings().empty());

  // 29 February has no counterpart in 2023, so that year is skipped, while 2028 has one and is
  // set.
  clock = os::FakeClock(system_clock::from_time_t(1709208000));  // 29 February 2024, 12:00 UTC
  EXPECT_EQ(setYear(2023), 2024);
  EXPECT_TRUE(clock.settings().empty());
  EXPECT_EQ(setYear(2028), 2024);
  EXPECT_EQ(clock.settings().size(), 1u);

  auto before = clock.now();
  // A refused setting is still recorded as an attempt but leaves the time unchanged. setYear
  // returns the earlier year, 2028, and gives no sign of the refusal.
  clock.refuse_settings(true);
  EXPECT_EQ(setYear(2032), 2028);
  EXPECT_EQ(clock.settings().size(), 2u);
  EXPECT_EQ(clock.now(), before);
}

// Records what would have been shown.
class RecordingHelpViewer final : public os::HelpViewer {
 public:
  struct Request {
    int owner;
    std::string file;
    os::HelpCommand command;
    unsigned long context;
    // Defaulted so that whole requests can be compared with EXPECT_EQ.
    bool operator==(const Request&) const = default;
  };
  bool show(int owner, const std::string& file, os::HelpCommand command, unsigned long context) override {
    requests.push_back({owner, file, command, context});
    // Always succeeds, so every request counts as shown.
    return true;
  }
  std::vector<Request> requests;
};

class WinHelpTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    // Removed again in TearDown so that the global does not keep pointing at this viewer once the
    // fixture is gone.
    os::use_help_viewer(&viewer);
    write_text(app / "main.scr", "title Main\nsize 40 10\n");
    // A screen must be open so that there is a focused window to own the help.
    ASSERT_TRUE(runtime::open_screen("main"));
    runtime::clear_trace();
  }
  void TearDown() override {
    os::use_help_viewer(nullptr);
    ApplicationTest::TearDown();
  }
  RecordingHelpViewer viewer;
  TempFolder windows;
  ScopedEnv windir{"windir", windows.path()};
};

TEST_F(WinHelpTest, OpensTheHelpFileAtTheTopicOrItsContents) {
  write_text(windows / "NIVOR.ini", "[Prolifics Help]\nHelpFile = /help/corvane.html\n");
  int focus = runtime::windows::focus();
  ASSERT_NE(focus, 0);
  using Request = RecordingHelpViewer::Request;
  struct Case {
    const char* context;
    Request request;
  };
  // The topic is read as a leading number after any spaces. A positive number opens that context;
  // 0, or text without a number, opens the contents with context 0.
  const Case cases[] = {
      {"42", {focus, "/help/corvane.html", os::HelpCommand::Context, 42}},
      {"  17 and more", {focus, "/help/corvane.html", os::HelpCommand::Context, 17}},
      {"0", {focus, "/help/corvane.html", os::HelpCommand::Contents, 0}},
      {"topic", {focus, "/help/corvane.html", os::HelpCommand::Contents, 0}},
      {"", {focus, "/help/corvane.html", os::HelpCommand::Contents, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    viewer.requests.clear();
    EXPECT_STREQ(tzo_WinHelp(c_arg(c.context)), "");
    EXPECT_EQ(viewer.requests, std::vector<Request>{c.request});
  }
  EXPECT_TRUE(runtime::trace().empty());
}

TEST_F(WinHelpTest, WithoutAHelpFileSaysSoAndOpensNothing) {
  // An empty file, an empty HelpFile and a HelpFile in another section all count as having no help
  // file.
  for (const char* ini : {"", "[Prolifics Help]\nHelpFile=\n", "[Other]\nHelpFile=/x.html\n"}) {
    SCOPED_TRACE(ini);
    write_text(windows / "NIVOR.ini", ini);
    runtime::clear_trace();
    EXPECT_STREQ(tzo_WinHelp(c_arg("42")), "");
    EXPECT_EQ(runtime::trace(), std::vector<std::string>{"error: Couldn't get HelpFile from ini file"});
  }
  EXPECT_TRUE(viewer.requests.empty());
}

class WindowCallsTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    write_text(app / "main.scr", "title Main\nsize 40 10\n");
    ASSERT_TRUE(runtime::open_screen("main"));
    handle = runtime::windows::focus();
    ASSERT_NE(handle, 0);
  }
  int handle = 0;
};

TEST_F(WindowCallsTest, SizeShowAndPlaceTheRuntimesWindow) {
  EXPECT_EQ(getScreenWidth(handle), 320.0);  // 40 x 10 cells of 8 x 16 pixels
  EXPECT_EQ(getScreenHeight(handle), 160.0);

  // After setWindowPos the window takes the given size, comes last in the window list and sits at
  // column 1, row 1.
  EXPECT_NE(setWindowPos(handle, 500, 300), 0);
  EXPECT_EQ(getScreenWidth(handle), 500.0);
  EXPECT_EQ(getScreenHeight(handle), 300.0);
  auto windows = runtime::window_list();
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.back().handle, handle);  // top of the Z order
  EXPECT_EQ(windows.back().x, 1);
  EXPECT_EQ(windows.back().y, 1);

  EXPECT_NE(showWindow(handle, runtime::windows::Hide), 0);  // it was visible
  EXPECT_EQ(showWindow(handle, runtime::windows::Show), 0);  // it was hidden
  EXPECT_NE(setWindowPos(handle, 200, 100), 0);             // and shows it again
  EXPECT_TRUE(runtime::window_list().back().visible);
}

TEST_F(WindowCallsTest, AnUnknownHandleGivesZero) {
  // A handle 1000 past the real one, and handle 0, match no window, so every call gives 0.
  const int unknown = handle + 1000;
  EXPECT_EQ(getScreenWidth(unknown), 0.0);
  EXPECT_EQ(getScreenHeight(unknown), 0.0);
  EXPECT_EQ(showWindow(unknown, runtime::windows::Show), 0);
  EXPECT_EQ(setWindowPos(unknown, 10, 10), 0);
  EXPECT_EQ(getScreenWidth(0), 0.0);
}

}  // namespace
