// The screen lock and the message check, driven minute by minute as the runtime's key-wait loop
// would: reason 0 for an idle minute, 1 for the key that ends a wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module.h"
#include "runtime/runtime.h"

namespace {

namespace fs = std::filesystem;

// Counts the trace lines equal to the given line; the tests use it to count how many times a
// timer's action ran.
int count_lines(const std::string& line) {
  auto trace = runtime::trace();
  return static_cast<int>(std::count(trace.begin(), trace.end(), line));
}

// One timer under test: its function, the names of its on/off and minutes variables, and the trace
// line its action leaves.
struct TimerCase {
  const char* name;
  int (*timer)(int);
  const char* flag;
  const char* interval;
  const char* action_line;
};

const TimerCase kTimers[] = {
    {"screen_lock", screen_lock_timer, "global_timeout_flag", "global_timeout_interval",
     "window: tzo_screen_locked"},
    {"message_check", message_check_timer, "global_timeout_messages_flag",
     "global_timeout_messages_interval", "jplcall: check_for_messages"},
};

class IdleTimerTest : public ::testing::TestWithParam<TimerCase> {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at once from sharing a
    // folder.
    folder_ = fs::temp_directory_path() / ("corvmain-timers-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    // The screen-lock action opens the tzo_screen_locked window, so its screen file is written
    // before the application is opened.
    std::ofstream(folder_ / "tzo_screen_locked.scr") << "title Screen locked\nsize 40 5\n";
    ASSERT_TRUE(runtime::open_application(folder_.string()));
    set("Y", "5");
    GetParam().timer(1);  // the count is module state: start every case from 0
    // Cleared after the reset so that only the calls each test makes are counted.
    runtime::clear_trace();
  }
  void TearDown() override {
    runtime::close_application();
    fs::remove_all(folder_);
  }
  void set(const std::string& flag, const std::string& interval) {
    runtime::set_variable(GetParam().flag, flag);
    runtime::set_variable(GetParam().interval, interval);
  }
  void idle(int minutes) {
    // Each call with reason 0 stands for one idle minute.
    for (int i = 0; i < minutes; ++i) GetParam().timer(0);
  }
  int fired() { return count_lines(GetParam().action_line); }
  fs::path folder_;
};

// With an interval of 5: four idle minutes fire nothing, the fifth fires, and five more fire once
// again. So after firing the action does not repeat every minute.
TEST_P(IdleTimerTest, FiresAfterTheIntervalAndAgainWhileNoKeyComes) {
  idle(4);
  EXPECT_EQ(fired(), 0);
  idle(1);
  EXPECT_EQ(fired(), 1);
  idle(5);
  EXPECT_EQ(fired(), 2);
}

TEST_P(IdleTimerTest, AKeyStartsTheCountAgain) {
  idle(4);
  // A key after four idle minutes sets the count back, so four more fire nothing and the fifth
  // does.
  GetParam().timer(1);
  idle(4);
  EXPECT_EQ(fired(), 0);
  idle(1);
  EXPECT_EQ(fired(), 1);
}

// The count reaches 7 under an interval of 10; once the interval drops to 5, the next minute
// fires, so reaching or passing the interval is enough.
TEST_P(IdleTimerTest, IntervalLoweredBelowTheCountStillFires) {
  set("Y", "10");
  idle(7);
  set("Y", "5");
  idle(1);
  EXPECT_EQ(fired(), 1);
}

TEST_P(IdleTimerTest, SwitchedOffBySettings) {
  struct Off {
    const char* flag;
    const char* interval;
    bool fires;
  };
  // The flag switches the timer off for "N" and "No" but not for lowercase "n". The interval is
  // read as a number from its start: "0", "-2" and "abc" switch the timer off, while " 1" and "1
  // minute" count as one minute and fire within three.
  const Off cases[] = {
      {"N", "1", false},   {"No", "1", false}, {"n", "1", true},    {"Y", "0", false},
      {"Y", "abc", false}, {"Y", "-2", false}, {"Y", " 1", true},   {"Y", "1 minute", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + "/" + c.interval);
    set(c.flag, c.interval);
    runtime::clear_trace();
    idle(3);
    EXPECT_EQ(fired() > 0, c.fires);
    // A key after each case resets the count so that the next case starts from zero.
    GetParam().timer(1);
  }
}

TEST_P(IdleTimerTest, MissingVariablesSwitchTheTimerOff) {
  // Reopening drops the variables SetUp set; with neither defined, ten idle minutes fire nothing.
  runtime::close_application();
  ASSERT_TRUE(runtime::open_application(folder_.string()));
  idle(10);
  EXPECT_EQ(fired(), 0);
}

TEST_P(IdleTimerTest, DisabledTimerKeepsItsCount) {
  // The count is not cleared while the timer is off: three minutes before and two after reach the
  // interval of 5 and fire exactly once.
  idle(3);
  set("N", "5");
  idle(10);
  set("Y", "5");
  idle(2);
  EXPECT_EQ(fired(), 1);
}

TEST_P(IdleTimerTest, AlwaysReturnsZero) {
  // The return value is 0 for both reasons.
  for (int reason : {0, 1}) EXPECT_EQ(GetParam().timer(reason), 0);
}

INSTANTIATE_TEST_SUITE_P(Timers, IdleTimerTest, ::testing::ValuesIn(kTimers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
