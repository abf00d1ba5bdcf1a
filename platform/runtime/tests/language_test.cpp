// The procedure language, run through sm_jplcall as the module runs it.
#include "runtime_fixture.h"

namespace {

using runtime_test::has_line;
using runtime_test::RuntimeTest;
using runtime_test::traced;

// Adds nothing to RuntimeTest; each test opens its own procedure files.
class RuntimeLanguageTest : public RuntimeTest {};

TEST_F(RuntimeLanguageTest, ProceduresComputeWithParametersLocalsLoopsAndCalls) {
  ASSERT_TRUE(open({{"lib.jpl", R"(# Small procedures that use every construct.
proc factorial(n)
  if n <= 1
    return 1
  end
  return n * factorial(n - 1)
end

proc describe(word, count)
  vars text = word & ":", i = 0
  while i < count
    i = i + 1
    if i % 2 == 0
      continue
    elseif i > 5
      break
    else
      text = text & " " & i
    end
  end
  return text
end

proc main()
  print "6! = " & factorial(6)
  print describe("odd", 10)
  print 7 / 2 & " " & -7 % 3 & " " & (1 + 2) * 3
  if "abc" < "abd" and not (2 > 10) and "10" > 9
    print "compare ok"
  end
  print upper("mixed") & lower("CASE") & len("four") & substr("corvane", 2, 3)
  return 42
end
)"}}));
  // factorial(6) is 720. describe skips even values of i and stops at 7, giving odd: 1 3 5. 7 / 2
  // is 3 and -7 % 3 is -1, so integers divide and take remainders toward zero. "10" > 9 holds as a
  // number, and substr counts from 1, so start 2 with length 3 gives orv.
  EXPECT_EQ(sm_jplcall("main"), 42);
  EXPECT_EQ(traced("print: "),
            (std::vector<std::string>{"6! = 720", "odd: 1 3 5", "3 -1 9", "compare ok", "MIXEDcase4orv"}));
}

TEST_F(RuntimeLanguageTest, CallTextsTakeExpressionArgumentsAndEitherQuote) {
  ASSERT_TRUE(open({{"lib.jpl", R"(
proc show(a, b, c)
  print a & "|" & b & "|" & c
  return b + 1
end
)"}}));
  // show returns b + 1, so 'x' counts as 0 and the result is 1; the same holds for 'it''s' in the
  // next call.
  EXPECT_EQ(sm_jplcall("show(1, 'x', 3)"), 1);
  // Inside either kind of quote, a doubled quote stands for one quote character.
  EXPECT_EQ(sm_jplcall("show(\"'\", 'it''s', \"say \"\"hi\"\"\")"), 1);
  // Spaces around the name, the arguments and the parentheses are ignored. Arguments may be
  // expressions, and '' passes empty text; 5 + 1 gives 6.
  EXPECT_EQ(sm_jplcall("  show( 2 * 3 , 5 , '' ) "), 6);
  EXPECT_EQ(traced("print: "), (std::vector<std::string>{"1|x|3", "'|it's|say \"hi\"", "6|5|"}));
  // The call text is traced exactly as given.
  EXPECT_TRUE(has_line("jplcall: show(1, 'x', 3)"));
}

TEST_F(RuntimeLanguageTest, ApplicationVariablesAndOccurrencesAreSharedWithTheModule) {
  ASSERT_TRUE(open({{"lib.jpl", R"(
proc fill()
  global colour = "red"
  names[1] = "a"
  names[3] = "c"
  vars i = 2
  names[i] = "b" & occurrences("names")
end
proc read_back()
  print colour & " " & names[1] & names[2] & names[3] & " " & count
end
)"}}));
  // fill sets occurrences 1 and 3 before 2, so occurrences("names") already reads 3 and names[2]
  // becomes b3.
  EXPECT_EQ(sm_jplcall("fill"), 0);
  // sm_n_fptr reads the same variables from outside, including a single occurrence given in
  // brackets, and returns null for a name never set.
  ASSERT_NE(sm_n_fptr("colour"), nullptr);
  EXPECT_STREQ(sm_n_fptr("colour"), "red");
  EXPECT_STREQ(sm_n_fptr("names[2]"), "b3");
  EXPECT_EQ(runtime::field_text("names", 3), "c");
  EXPECT_EQ(sm_n_fptr("nothing"), nullptr);

  // read_back prints values set from outside: a plain variable, and an occurrence written by
  // sm_i_putfield that is also traced as a field line.
  runtime::set_variable("count", "7");
  sm_i_putfield("names", 1, "A");
  EXPECT_EQ(sm_jplcall("read_back"), 0);
  EXPECT_EQ(traced("print: ").back(), "red Ab3c 7");
  EXPECT_TRUE(has_line("field: names[1] = A"));
}

TEST_F(RuntimeLanguageTest, FailuresAreShownAndTheCallReturnsMinusOne) {
  ASSERT_TRUE(open({{"lib.jpl", R"(
proc divide(a, b)
  return a / b
end
proc use_unknown()
  print nowhere
end
proc deep(n)
  return deep(n + 1)
end
proc too_big()
  return 9223372036854775807 + 1
end
)"}}));
  struct Case {
    const char* call;
    const char* error_part;
  } cases[] = {
      {"divide(1, 0)", "division by zero"},
      {"use_unknown", "unknown variable nowhere"},
      {"missing_proc(1)", "Procedure not found: missing_proc"},
      {"deep(1)", "nested too deeply"},
      {"too_big", "integer overflow"},
      {"divide(1, 2, 3)", "takes 2 arguments"},
      {"divide(1,", "Procedure error:"},
      {"", "Procedure error:"},
  };
  // Each call must give -1 and exactly one error line. too_big adds 1 to the largest 64-bit
  // integer, so integer arithmetic is checked for overflow. deep recurses until the depth limit,
  // and the last two call texts cannot be parsed.
  for (const auto& c : cases) {
    runtime::clear_trace();
    EXPECT_EQ(sm_jplcall(c.call), -1) << c.call;
    const auto errors = traced("error: ");
    ASSERT_EQ(errors.size(), 1u) << c.call;
    EXPECT_NE(errors[0].find(c.error_part), std::string::npos) << c.call << " -> " << errors[0];
  }
}

TEST_F(RuntimeLanguageTest, MalformedProcedureFilesAreRefusedWithFileAndLine) {
  struct Case {
    std::string source;
    const char* error_part;
  } cases[] = {
      {"proc a()\n  x = \n  end\n", "bad.jpl line 2"},
      {"proc a()\n  if 1\n  print 1\nend\n", "expected 'end'"},
      {"print 1\n", "expected 'proc'"},
      {"proc a()\nend\nproc a()\nend\n", "defined twice"},
      {"proc a(x, x)\nend\n", "named twice"},
      {"proc a()\n  print \"open\nend\n", "closing quote"},
      {"proc a()\n  vars end = 1\nend\n", "line 2"},
      {"proc a()\n  x = 99999999999999999999\nend\n", "integer too large"},
      // A real literal beyond the double range once ended the process from the parser.
      {"proc a()\n\n  x = 1" + std::string(400, '0') + ".5\nend\n", "bad.jpl line 3: number too large"},
  };
  for (const auto& c : cases) {
    runtime_test::TempFolder folder;
    folder.write("bad.jpl", c.source);
    std::string error;
    EXPECT_FALSE(runtime::open_application(folder.path(), &error)) << c.source;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.source << " -> " << error;
  }
}

TEST_F(RuntimeLanguageTest, RealLiteralsOutsideTheDoubleRangeAreErrorsOrTheNearestValue) {
  // tiny compares a literal below the double range with 0 and returns 1 for true.
  ASSERT_TRUE(open({{"lib.jpl", "proc tiny()\n  return 0." + std::string(400, '0') + "1 == 0\nend\n"}}));
  EXPECT_EQ(sm_jplcall("tiny"), 1);  // too small for a double: read as zero
  // Call texts read numbers the same way, so an out-of-range literal in one fails the call with a
  // single error.
  EXPECT_EQ(sm_jplcall(("len(1" + std::string(400, '0') + ".5)").c_str()), -1);
  const auto errors = traced("error: ");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("number too large"), std::string::npos) << errors[0];
}

// Expressions and blocks are walked recursively when they run and when they are freed: past
// the parser's limits, a long operator chain or deep nesting once overflowed the stack.
TEST_F(RuntimeLanguageTest, ExpressionTreesAndBlocksAreBoundedWhereTheyAreRead) {
  // Builds first followed by that many copies of +1, an expression with that many operators.
  const auto chain = [](int operators, const std::string& first) {
    std::string text = first;
    for (int i = 0; i < operators; ++i) text += "+1";
    return text;
  };
  std::string nested_ifs;
  // 101 nested if blocks are refused, while the 99 used below are accepted.
  for (int i = 0; i < 101; ++i) nested_ifs += "if 1\n";
  for (int i = 0; i < 101; ++i) nested_ifs += "end\n";
  // A 1000-operator chain is refused while the 996 used below are accepted; 200000 operators trip
  // the length check.
  struct Case {
    std::string source;
    const char* error_part;
  } cases[] = {
      {"proc a()\n  x = " + chain(1000, "1") + "\nend\n", "line 2: expression too long or nested too deeply"},
      {"proc a()\n  x = " + chain(200000, "1") + "\nend\n", "line 2: expression too long"},
      {"proc a()\n" + nested_ifs + "end\n", "blocks nested too deeply"},
  };
  for (const auto& c : cases) {
    runtime_test::TempFolder folder;
    folder.write("deep.jpl", c.source);
    std::string error;
    EXPECT_FALSE(runtime::open_application(folder.path(), &error));
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
  }
  // At every limit at once (blocks, tree height, procedure calls) a run either ends or stops
  // with an error when its stack runs short; once it overflowed the stack. Smaller runs work.
  std::string deepest_ifs;
  // f nests 99 ifs and adds 996 to f(n - 1), so f(63) is 63 * 996 = 62748 when all 64 nested calls
  // fit on the stack.
  for (int i = 0; i < 99; ++i) deepest_ifs += "if 1\n";
  deepest_ifs += "return " + chain(996, "f(n - 1)") + "\n";
  for (int i = 0; i < 99; ++i) deepest_ifs += "end\n";
  std::string some_ifs;
  for (int i = 0; i < 10; ++i) some_ifs += "if 1\n";
  some_ifs += "return " + chain(100, "g(n - 1)") + "\n";
  for (int i = 0; i < 10; ++i) some_ifs += "end\n";
  ASSERT_TRUE(open({{"limits.jpl", "proc f(n)\n  if n <= 0\n    return 0\n  end\n" + deepest_ifs + "end\n" +
                                       "proc g(n)\n  if n <= 0\n    return 0\n  end\n" + some_ifs + "end\n"}}));
  // Either result passes: the full sum, or -1 with exactly one nested too deeply error.
  const int deepest = sm_jplcall("f(63)");
  if (deepest != 63 * 996) {
    EXPECT_EQ(deepest, -1);
    const auto errors = traced("error: ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nested too deeply"), std::string::npos) << errors[0];
  }
  // g adds 100 per level over 10 levels, 1000 in all.
  EXPECT_EQ(sm_jplcall("g(10)"), 1000);
}

TEST_F(RuntimeLanguageTest, ExitStopsEveryRunningProcedure) {
  ASSERT_TRUE(open({{"lib.jpl", R"(
proc inner()
  exit 3
  print "not reached"
end
proc outer()
  inner()
  print "not reached either"
end
)"}}));
  // exit in inner ends outer as well, so neither print runs and the exit code is traced.
  sm_jplcall("outer");
  EXPECT_TRUE(traced("print: ").empty());
  EXPECT_TRUE(has_line("exit: 3"));
}

TEST_F(RuntimeLanguageTest, StatementWordsRemainUsableAsNames) {
  ASSERT_TRUE(open({{"lib.jpl", R"(
proc entry(screen, window)
  print = screen & window
  msg "shown " & print
  emsg "failed " & print
end
)"}}));
  // print is assigned here as a variable, and the msg and emsg texts are traced as message and
  // error lines.
  sm_jplcall("entry('a', 'b')");
  EXPECT_EQ(traced("message: "), std::vector<std::string>{"shown ab"});
  EXPECT_EQ(traced("error: "), std::vector<std::string>{"failed ab"});
}

}  // namespace
