// The key-wait loop: idle timers on virtual time, the key-change hook, and what keys do on a
// screen.
#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace {

using runtime_test::has_line;
using runtime_test::RuntimeTest;
using runtime_test::traced;

// Each timer and hook call appends its name and argument here, so tests can compare the exact
// order of calls across waits; SetUp empties it.
std::vector<std::string> events;
int stop_after = 0;      // first_timer returns -1 on this call (0: never)
int key_on_call = 0;     // first_timer returns 'z' on this call with 0 (0: never)
// Counts every call to first_timer, whatever the reason. stop_after and key_on_call are compared
// with this count, so a call made with 1 also moves it on.
int first_calls = 0;

// Returns -1 on call stop_after. It returns the key 'z' on call key_on_call, but only when that
// call has reason 0, and 0 otherwise. The -1 check comes first, so it wins if both settings name
// the same call.
int first_timer(int reason) {
  events.push_back("first:" + std::to_string(reason));
  ++first_calls;
  if (stop_after && first_calls == stop_after) return -1;
  if (reason == 0 && key_on_call && first_calls == key_on_call) return 'z';
  return 0;
}
int second_timer(int reason) {
  events.push_back("second:" + std::to_string(reason));
  return 0;
}
// Records the key as the runtime hands it over, then returns 0 for 'x', 'A' for 'a' and the key
// itself for anything else.
int recording_hook(int key) {
  events.push_back("hook:" + std::to_string(key));
  if (key == 'x') return 0;     // discarded
  if (key == 'a') return 'A';   // replaced
  return key;
}

// Casts the plain int(int) callbacks to the runtime's sm_function type so they fit an
// install_entry.
sm_function entry(int (*f)(int)) { return reinterpret_cast<sm_function>(f); }

class RuntimeKeyLoopTest : public RuntimeTest {
 protected:
  // The callbacks are free functions that read file-scope state, so each test starts by emptying
  // events and zeroing the three counters.
  void SetUp() override {
    RuntimeTest::SetUp();
    events.clear();
    stop_after = key_on_call = first_calls = 0;
  }

  // Installs both timers in one sm_install call with count 2. The unit text and the interval,
  // narrowed to a byte, set each timer's period, and 0 is the asserted success result.
  void install_timers(const char* first_unit, int first_interval, const char* second_unit, int second_interval) {
    install_entry timers[] = {
        {first_unit, entry(first_timer), 0, SM_RESULT_INT, static_cast<std::uint8_t>(first_interval), 0},
        {second_unit, entry(second_timer), 0, SM_RESULT_INT, static_cast<std::uint8_t>(second_interval), 0},
    };
    std::int32_t count = 2;
    ASSERT_EQ(sm_install(SM_INSTALL_TIMER, timers, &count), 0);
  }
  // Installs recording_hook as the key-change hook; no count is passed for this kind of entry.
  void install_hook() {
    install_entry hook = {nullptr, entry(recording_hook), 0, SM_RESULT_INT, 0, 0};
    ASSERT_EQ(sm_install(SM_INSTALL_KEYCHANGE, &hook, nullptr), 0);
  }
  // Writes a 40 by 5 screen whose PF2 calls pressed with field one's text, plus a procedure file
  // whose bye exits with 4, then opens the screen. Returns false if either step fails.
  bool open_form() {
    return open({{"form.scr", "size 40 5\nfield one 1 1 10\nfield two 2 1 10\nkey PF2 pressed(one)\n"},
                 {"form.jpl", "proc pressed(text)\n  print \"pressed \" & text\nend\n"
                              "proc bye()\n  exit 4\nend\n"}}) &&
           runtime::open_screen("form");
  }
};

TEST_F(RuntimeKeyLoopTest, MinuteTimersFireEachIdleMinuteAndOnceWithOneAtTheNextKey) {
  install_timers("m", 1, "m", 2);
  install_hook();
  // The result counts the keys the loop handled: b, TAB and c.
  EXPECT_EQ(runtime::run_keys("idle 3\ntype b\nkey TAB\nidle 1\nwait-ms 10\ntype c\n"), 3);
  // With periods of 1 and 2 minutes, idle 3 fires first at minutes 1, 2 and 3 and second at minute
  // 2. The next key then calls each timer that fired in that wait once more with 1, before the
  // hook sees the key. A wait with no firing, such as the one before TAB, calls no timer.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "first:0", "first:0", "second:0", "first:0",  // minutes 1, 2, 3
                        "first:1", "second:1", "hook:98",             // b ends the wait
                        "hook:265",                                   // TAB: nothing fired in its wait
                        "first:0", "first:1", "hook:99",              // a minute, then c
                    }));
  // Idle lines number the minutes within each wait and restart at 1 after a key; the 10 ms wait
  // adds no minute.
  EXPECT_EQ(traced("idle: "), (std::vector<std::string>{"1", "2", "3", "1"}));
  // Keys are traced by code: 98 and 99 are 'b' and 'c', and 265 is TAB.
  EXPECT_EQ(traced("key: "), (std::vector<std::string>{"98", "265", "99"}));
}

TEST_F(RuntimeKeyLoopTest, SecondAndTenthTimersCountRealUnitsOfVirtualTime) {
  install_timers("s", 2, "t", 5);  // every 2 s; every 5 tenths
  // 4500 ms of virtual time: the 2 s timer fires at 2000 and 4000, and the 5-tenth timer fires at
  // each 500 up to 4500, nine times. Typing a then calls each timer once with 1.
  EXPECT_EQ(runtime::run_keys("wait-ms 4500\ntype a\n"), 1);
  const auto count = [](const std::string& what) { return std::count(events.begin(), events.end(), what); };
  EXPECT_EQ(count("first:0"), 2);
  EXPECT_EQ(count("second:0"), 9);
  EXPECT_EQ(count("first:1"), 1);
  EXPECT_EQ(count("second:1"), 1);
  // Only whole minutes are traced as idle, and 4.5 s at the default minute length holds none.
  EXPECT_TRUE(traced("idle: ").empty());
}

TEST_F(RuntimeKeyLoopTest, MinuteLengthComesFromTheOption) {
  // With a 1000 ms minute, 2500 ms holds two minutes. The minute timer and the one-second timer
  // therefore both fire twice, and two idle minutes are traced.
  runtime::options().minute_ms = 1000;
  install_timers("m", 1, "s", 1);
  runtime::run_keys("wait-ms 2500\n");
  EXPECT_EQ(std::count(events.begin(), events.end(), "first:0"), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "second:0"), 2);
  EXPECT_EQ(traced("idle: ").size(), 2u);
}

TEST_F(RuntimeKeyLoopTest, MinusOneStopsATimerAndOtherResultsAreKeys) {
  ASSERT_TRUE(open_form());
  key_on_call = 2;  // minute 2 of the first wait
  stop_after = 4;   // minute 1 of the second wait (call 3 was the call with 1)
  install_timers("m", 1, "m", 1);
  runtime::run_keys("idle 4\ntype !\n");
  // 'z' ended the first wait after 2 minutes; the other 2 minutes belong to the next wait, whose
  // first minute stopped the first timer, so '!' calls only the second one with 1.
  EXPECT_EQ(traced("key: "), (std::vector<std::string>{"122", "33"}));
  // A key returned by a timer takes the same path as a typed one, so 'z' lands in field one before
  // '!'.
  EXPECT_EQ(runtime::field_text("one", 1), "z!");
  // first:0 counts calls 1, 2 and 4. second fires in each of the four minutes, and second:1
  // follows both keys because second fired in both waits.
  EXPECT_EQ(std::count(events.begin(), events.end(), "first:0"), 3);
  EXPECT_EQ(std::count(events.begin(), events.end(), "second:0"), 4);
  EXPECT_EQ(std::count(events.begin(), events.end(), "first:1"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "second:1"), 2);
}

TEST_F(RuntimeKeyLoopTest, HookReplacesOrDiscardsKeysBeforeTheFieldSeesThem) {
  ASSERT_TRUE(open_form());
  install_hook();
  // The hook turns 'a' into 'A', drops 'x' and passes 'b', so the field gets Ab while the key
  // trace keeps the three keys as typed.
  runtime::run_keys("type axb\n");
  EXPECT_EQ(runtime::field_text("one", 1), "Ab");
  EXPECT_EQ(traced("key: "), (std::vector<std::string>{"97", "120", "98"}));
}

TEST_F(RuntimeKeyLoopTest, KeysEditFieldsMoveBetweenWidgetsAndCallBoundProcedures) {
  ASSERT_TRUE(open_form());
  // Lines starting with # are skipped. BKSP removes the typed d, TAB moves to field two, UARR
  // moves back to one, and PF2 runs pressed with one's text. The last key, given by number, then
  // edits field one, which ends one character shorter than what was printed.
  runtime::run_keys("# comment\ntype hello world\nkey BKSP\nkey TAB\ntype 42\nkey UARR\nkey PF2\nkey 264\n");
  EXPECT_EQ(runtime::field_text("one", 1), "hello wor");
  EXPECT_EQ(runtime::field_text("two", 1), "42");
  EXPECT_EQ(runtime::current_widget(), "one");
  EXPECT_EQ(traced("print: "), std::vector<std::string>{"pressed hello worl"});
}

TEST_F(RuntimeKeyLoopTest, ExitClosesAWindowThenEndsTheLoopOnTheBaseScreen) {
  ASSERT_TRUE(open_form());
  app.write("popup.scr", "size 20 3\nfield p 0 0 5\n");
  ASSERT_EQ(sm_jwindow("&&popup"), 0);
  EXPECT_EQ(runtime::current_screen(), "popup");
  // The first EXIT closes the popup and returns to form's field one. The second EXIT, on the base
  // screen, ends the loop, so the result is 4 and never is not typed.
  EXPECT_EQ(runtime::run_keys("type p\nkey EXIT\ntype o\nkey EXIT\ntype never\n"), 4);
  EXPECT_EQ(runtime::field_text("p", 1), "p");
  EXPECT_EQ(runtime::field_text("one", 1), "o");
  EXPECT_EQ(runtime::current_screen(), "form");
}

TEST_F(RuntimeKeyLoopTest, ProcedureExitEndsTheLoop) {
  ASSERT_TRUE(open_form());
  // Rewrites the screen file and opens it again, so PF1 now calls bye, whose exit 4 ends the loop
  // after one key.
  app.write("form.scr", "size 40 5\nfield one 1 1 10\nkey PF1 bye()\n");
  ASSERT_TRUE(runtime::open_screen("form"));
  EXPECT_EQ(runtime::run_keys("key PF1\ntype unread\n"), 1);
  EXPECT_TRUE(has_line("exit: 4"));
}

TEST_F(RuntimeKeyLoopTest, MalformedKeyScriptsAreRefusedBeforeAnyKey) {
  ASSERT_TRUE(open_form());
  // Each script has one bad line: an unknown key name, a non-numeric idle, an unknown command,
  // PF13, a negative wait, or type with no text. In the first script the valid type a is never run
  // either, so the whole script is checked before any key is played.
  const char* scripts[] = {"type a\nkey NOSUCH\n", "idle soon\n", "press a\n", "key PF13\n", "wait-ms -5\n", "type\n"};
  for (const char* script : scripts) {
    // Clearing the trace between scripts lets each one be checked for exactly one error and no
    // keys.
    runtime::clear_trace();
    EXPECT_EQ(runtime::run_keys(script), -1) << script;
    EXPECT_TRUE(traced("key: ").empty()) << script;
    ASSERT_EQ(traced("error: ").size(), 1u) << script;
    EXPECT_NE(traced("error: ")[0].find("Key script error: line"), std::string::npos);
  }
}

}  // namespace
