// The key-change hook on widgets with and without the "LYTEC" and "Y" marks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module.h"
#include "runtime/runtime.h"

namespace {

namespace fs = std::filesystem;

// plain has no marks; lytec has LYTEC in memo1; typed_quotes has Y in memo9; lytec_quotes has
// both; almost has both in lowercase, which the hook does not accept.
constexpr const char* kScreen = R"(title Key hook
size 40 10
field plain 1 1 10
field lytec 2 1 10
memo1 LYTEC
field typed_quotes 3 1 10
memo9 Y
field lytec_quotes 4 1 10
memo1 LYTEC
memo9 Y
field almost 5 1 10
memo1 lytec
memo9 y
)";

class KeyHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at once from sharing a
    // folder.
    folder_ = fs::temp_directory_path() / ("corvmain-keys-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::ofstream(folder_ / "keys.scr") << kScreen;
    std::string error;
    ASSERT_TRUE(runtime::open_application(folder_.string(), &error)) << error;
    ASSERT_TRUE(runtime::open_screen("keys"));
  }
  void TearDown() override {
    runtime::close_application();
    fs::remove_all(folder_);
  }
  // The jplcall lines one key caused.
  std::vector<std::string> calls_for(const std::string& widget, int key, int* result) {
    // The focused widget decides which marks the hook reads, and the trace is cleared after
    // focusing so that only the hook's own calls are collected.
    EXPECT_TRUE(runtime::focus_widget(widget));
    runtime::clear_trace();
    *result = key_change_hook(key);
    std::vector<std::string> calls;
    for (const auto& line : runtime::trace())
      if (line.rfind("jplcall: ", 0) == 0) calls.push_back(line.substr(9));
    return calls;
  }
  fs::path folder_;
};

TEST_F(KeyHookTest, FiltersAndReportsKeys) {
  struct Case {
    const char* widget;
    int key;
    int result;
    const char* intercept;  // the key_intercept call, or null for none
  };
  // Quote, percent and apostrophe are dropped (result 0) unless the widget has the Y mark. On
  // LYTEC widgets, printable keys go to key_intercept with kind 1, the character, 2 and the
  // uppercase letter for a lowercase letter, and otherwise 0 and the character itself. Backspace
  // and arrows go with kind 0 and the key code in quotes. PF1 and 200 pass unreported.
  const Case cases[] = {
      {"plain", 'a', 'a', nullptr},
      {"plain", '"', 0, nullptr},
      {"plain", '%', 0, nullptr},
      {"plain", '\'', 0, nullptr},
      {"plain", SM_KEY_BKSP, SM_KEY_BKSP, nullptr},
      {"typed_quotes", '"', '"', nullptr},
      {"typed_quotes", '%', '%', nullptr},
      {"typed_quotes", '\'', '\'', nullptr},
      {"lytec", 'a', 'a', "key_intercept(1, 'a', 2, 'A')"},
      {"lytec", 'A', 'A', "key_intercept(1, 'A', 0, 'A')"},
      {"lytec", '7', '7', "key_intercept(1, '7', 0, '7')"},
      {"lytec", SM_KEY_BKSP, SM_KEY_BKSP, "key_intercept(0, '264', 0, ' ')"},
      {"lytec", SM_KEY_LARR, SM_KEY_LARR, "key_intercept(0, '280', 0, ' ')"},
      {"lytec", SM_KEY_RARR, SM_KEY_RARR, "key_intercept(0, '281', 0, ' ')"},
      {"lytec", SM_KEY_DARR, SM_KEY_DARR, "key_intercept(0, '282', 0, ' ')"},
      {"lytec", SM_KEY_UARR, SM_KEY_UARR, "key_intercept(0, '283', 0, ' ')"},
      {"lytec", SM_KEY_PF1, SM_KEY_PF1, nullptr},
      {"lytec", 200, 200, nullptr},
      {"lytec", '%', 0, nullptr},
      {"lytec_quotes", '%', '%', "key_intercept(1, '%', 0, '%')"},
      {"lytec_quotes", '"', '"', "key_intercept(1, '\"', 0, '\"')"},
      {"lytec_quotes", '\'', '\'', "key_intercept(1, \"'\", 0, \"'\")"},
      {"almost", 'a', 'a', nullptr},
      {"almost", '%', 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.widget) + " key " + std::to_string(c.key));
    int result = -1;
    auto calls = calls_for(c.widget, c.key, &result);
    EXPECT_EQ(result, c.result);
    ASSERT_FALSE(calls.empty());
    // Every key, even a dropped one, first calls reset_timeout_minutes.
    EXPECT_EQ(calls.front(), "reset_timeout_minutes");
    if (c.intercept) {
      ASSERT_EQ(calls.size(), 2u);
      EXPECT_EQ(calls[1], c.intercept);
    } else {
      EXPECT_EQ(calls.size(), 1u);
    }
    EXPECT_EQ(get_current_key(), c.key) << "even a discarded key is the current key";
  }
}

TEST_F(KeyHookTest, ApostropheCallReachesTheProcedureAsOneCharacter) {
  // This key_intercept prints the character followed by its upper form, so "got ''" shows the
  // apostrophe arriving as one character each time, without the double quotes around it.
  std::ofstream(folder_ / "intercept.jpl") << "proc key_intercept(kind, ch, lower, upper)\n"
                                              "  print \"got \" & ch & upper\n"
                                              "end\n";
  // Reopened after the procedure file is written so that it is part of the opened application.
  runtime::close_application();
  ASSERT_TRUE(runtime::open_application(folder_.string()));
  ASSERT_TRUE(runtime::open_screen("keys"));
  int result = 0;
  calls_for("lytec_quotes", '\'', &result);
  bool printed = false;
  for (const auto& line : runtime::trace()) printed |= line == "print: got ''";
  EXPECT_TRUE(printed);
}

}  // namespace
