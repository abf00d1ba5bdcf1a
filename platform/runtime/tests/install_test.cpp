// Install tables: prototypes, argument masks, counts, and typed calls of installed functions.
#include <cstring>
#include <string>

#include "runtime_fixture.h"

namespace {

using runtime_test::has_line;
using runtime_test::RuntimeTest;
using runtime_test::traced;

// Table entries hold every function as sm_function; the typed call casts it back to the signature
// the prototype names.
template <typename F>
sm_function entry(F* function) {
  return reinterpret_cast<sm_function>(function);
}

// Functions without a usable result record what they received here, so tests can check their
// arguments.
std::string last_call;

int no_args() { return 11; }
int one_int(int a) { return a * 2; }
// The result is static so that the returned pointer outlives the call.
char* one_string(char* s) {
  static std::string result;
  result = std::string("<") + s + ">";
  return result.data();
}
int string_int(char* s, int n) { return static_cast<int>(std::strlen(s)) + n; }
int int_string(int n, char* s) { return n - static_cast<int>(std::strlen(s)); }
// three_mixed("ab", 6, "c") gives 2 + 1.5 + 1 = 4.5.
double three_mixed(char* a, int b, char* c) { return std::strlen(a) + b / 4.0 + std::strlen(c); }
void nothing_back(int a, int b, int c) { last_call = std::to_string(a + b + c); }
char* null_string() { return nullptr; }
// The digits show the argument order: (1, 2, 3) gives 123.
int sum_three_ints(int a, int b, int c) { return a * 100 + b * 10 + c; }
int control_function(char* text) {
  last_call = text;
  return 5;
}

class RuntimeInstallTest : public RuntimeTest {};

// Each case states whether the prototype is accepted and which mask it should get. Mask bit n is
// set when argument n is s: "mix( i , s ,i )" gives 0x2, and "cleanTempDirectory(s,s,i)" gives
// 0x3. Four arguments, unknown letters, a trailing comma, a missing name or missing parentheses, a
// leading digit and trailing text are all refused.
TEST_F(RuntimeInstallTest, PrototypesAreParsedIntoArgumentMasksAndMalformedOnesRefused) {
  struct Case {
    const char* prototype;
    bool accepted;
    std::uint8_t mask;
  } cases[] = {
      {"get_current_key()", true, 0},       {"getIniVar(s,s)", true, 0x3},  {"cleanTempDirectory(s,s,i)", true, 0x3},
      {"int_to_ascii(i)", true, 0},         {"mix( i , s ,i )", true, 0x2}, {"setIniVar(s,s,s)", true, 0x7},
      {"noparens", false, 0},               {"bad(x)", false, 0},           {"bad(s,)", false, 0},
      {"bad(s", false, 0},                  {"(s)", false, 0},              {"bad(s) extra", false, 0},
      {"four(s,s,s,s)", false, 0},          {"", false, 0},                 {"9lives(i)", false, 0},
  };
  for (const auto& c : cases) {
    runtime::clear_trace();
    // The mask starts at 0xFF so that an accepted prototype with no strings proves the mask is
    // overwritten with 0.
    install_entry record = {c.prototype, entry(one_int), 0, SM_RESULT_INT, 0, 0xFF};
    std::int32_t count = 1;
    const int result = sm_install(SM_INSTALL_PROTO, &record, &count);
    EXPECT_EQ(result == 0, c.accepted) << c.prototype;
    // Every refusal must show an error, and an accepted prototype must show none.
    EXPECT_EQ(traced("error: ").empty(), c.accepted) << c.prototype;
    if (c.accepted) {
      EXPECT_EQ(record.arg_mask, c.mask) << c.prototype;
    }
  }
}

// On return, count holds the number of records kept for the type, not the number passed.
TEST_F(RuntimeInstallTest, CountReceivesTheRecordsHeldForTheType) {
  install_entry first[] = {
      {"a()", entry(no_args), 0, SM_RESULT_INT, 0, 0},
      {"b(i)", entry(one_int), 0, SM_RESULT_INT, 0, 0},
      {"broken(", entry(one_int), 0, SM_RESULT_INT, 0, 0},
  };
  std::int32_t count = 3;
  EXPECT_EQ(sm_install(SM_INSTALL_PROTO, first, &count), -1);
  // The whole call returns -1 for one bad record, yet the other two are still installed.
  EXPECT_EQ(count, 2);  // the malformed record is refused, the others are held

  install_entry second[] = {
      {"b(i)", entry(one_int), 0, SM_RESULT_INT, 0, 0},  // replaces the first b
      {"c()", entry(no_args), 0, SM_RESULT_INT, 0, 0},
  };
  count = 2;
  EXPECT_EQ(sm_install(SM_INSTALL_PROTO, second, &count), 0);
  // Two records arrive, but b only replaces itself, so the table holds a, b and c.
  EXPECT_EQ(count, 3);

  install_entry screens[] = {{"sdummy", entry(control_function), 0, SM_RESULT_INT, 0, 0}};
  std::int32_t screen_count = 1;
  EXPECT_EQ(sm_install(SM_INSTALL_SCREEN, screens, &screen_count), 0);
  EXPECT_EQ(screen_count, 1);

  install_entry timers[] = {{"m", entry(one_int), 0, SM_RESULT_INT, 1, 0}, {"m", entry(one_int), 0, SM_RESULT_INT, 1, 0}};
  std::int32_t timer_count = 2;
  EXPECT_EQ(sm_install(SM_INSTALL_TIMER, timers, &timer_count), 0);
  EXPECT_EQ(timer_count, 2);

  // This record differs from the accepted timers only in its fifth field and is refused; count
  // reports the 2 timers still held.
  install_entry bad_timer = {"m", entry(one_int), 0, SM_RESULT_INT, 0, 0};
  std::int32_t one = 1;
  EXPECT_EQ(sm_install(SM_INSTALL_TIMER, &bad_timer, &one), -1);
  EXPECT_EQ(one, 2);

  install_entry hook = {nullptr, entry(one_int), 0, SM_RESULT_INT, 0, 0};
  EXPECT_EQ(sm_install(SM_INSTALL_KEYCHANGE, &hook, nullptr), 0);
  EXPECT_EQ(sm_install(77, &hook, nullptr), -1);
  // The three errors come from "broken(", the refused timer and the unknown type 77.
  EXPECT_EQ(traced("error: ").size(), 3u);
}

TEST_F(RuntimeInstallTest, InstalledFunctionsAreCalledWithTheirOwnSignatures) {
  // Each installed function is called from a procedure, and one_int("21") shows that a string
  // argument is converted for an i parameter.
  ASSERT_TRUE(open({{"calls.jpl", R"(
proc run_all()
  print no_args()
  print one_int("21")
  print one_string("text")
  print string_int("abc", 4)
  print int_string(10, "abcd")
  print three_mixed("ab", 6, "c")
  nothing_back(1, 2, 3)
  print "[" & null_string() & "]"
  print sum_three_ints(1, 2, 3) + 1
  print cdummy("for ", "control")
end
)"}}));
  install_entry table[] = {
      {"no_args()", entry(no_args), 0, SM_RESULT_INT, 0, 0},
      {"one_int(i)", entry(one_int), 0, SM_RESULT_INT, 0, 0},
      {"one_string(s)", entry(one_string), 0, SM_RESULT_STRING, 0, 0},
      {"string_int(s,i)", entry(string_int), 0, SM_RESULT_INT, 0, 0},
      {"int_string(i,s)", entry(int_string), 0, SM_RESULT_INT, 0, 0},
      {"three_mixed(s,i,s)", entry(three_mixed), 0, SM_RESULT_DOUBLE, 0, 0},
      {"nothing_back(i,i,i)", entry(nothing_back), 0, SM_RESULT_NONE, 0, 0},
      {"null_string()", entry(null_string), 0, SM_RESULT_STRING, 0, 0},
      {"sum_three_ints(i,i,i)", entry(sum_three_ints), 0, SM_RESULT_INT, 0, 0},
  };
  std::int32_t count = 9;
  ASSERT_EQ(sm_install(SM_INSTALL_PROTO, table, &count), 0);
  install_entry controls[] = {{"cdummy", entry(control_function), 0, SM_RESULT_INT, 0, 0}};
  std::int32_t control_count = 1;
  ASSERT_EQ(sm_install(SM_INSTALL_CONTROL, controls, &control_count), 0);

  last_call.clear();
  EXPECT_EQ(sm_jplcall("run_all"), 0);
  // Traced: no_args 11, 21 * 2 = 42, strlen("abc") + 4 = 7, 10 - strlen("abcd") = 6, and 123 + 1 =
  // 124. nothing_back prints nothing, and a null string result becomes empty text.
  EXPECT_EQ(traced("print: "),
            (std::vector<std::string>{"11", "42", "<text>", "7", "6", "4.5", "[]", "124", "5"}));
  // The control function receives its two arguments joined as one text.
  EXPECT_EQ(last_call, "for control");
  EXPECT_TRUE(traced("error: ").empty());

  // Straight from a call text, and with the wrong number of arguments.
  EXPECT_EQ(sm_jplcall("string_int('hello', 1)"), 6);
  EXPECT_EQ(sm_jplcall("one_int(1, 2)"), -1);
  EXPECT_EQ(sm_jplcall("one_int(99999999999)"), -1);
  EXPECT_EQ(traced("error: ").size(), 2u);
}

// A procedure named one_int shadows the installed function, so the call gives 1000 instead of 6.
TEST_F(RuntimeInstallTest, ProceduresComeBeforeInstalledFunctionsOfTheSameName) {
  ASSERT_TRUE(open({{"p.jpl", "proc one_int(x)\n  return 1000\nend\n"}}));
  install_entry record = {"one_int(i)", entry(one_int), 0, SM_RESULT_INT, 0, 0};
  std::int32_t count = 1;
  sm_install(SM_INSTALL_PROTO, &record, &count);
  EXPECT_EQ(sm_jplcall("one_int(3)"), 1000);
}

}  // namespace
