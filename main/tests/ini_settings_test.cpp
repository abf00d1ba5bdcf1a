/*
 * Checks the settings calls that read and write NIVOR.ini in the folder named by the windir
 * environment variable, which the fixture points at a temporary folder. getIniVar returns the
 * value or the text "(ERROR)". setIniVar returns nonzero on success. Both end the process when
 * windir is unset or empty. getEnvVar is checked alongside for its empty-text and length rules.
 */
#include <gtest/gtest.h>

#include "installed_test_support.h"
#include "module.h"

namespace {

using namespace installed_test;

class IniSettingsTest : public ApplicationTest {
 protected:
  // Declaration order is construction order: the folder exists before windir names it, and ini
  // takes its path from it.
  TempFolder windows;
  ScopedEnv windir{"windir", windows.path()};
  std::string ini = windows / "NIVOR.ini";
};

TEST_F(IniSettingsTest, GetReadsTheSettingsFileInTheWindowsDirectory) {
  // Section and key names match regardless of case, and spaces around the equals sign and after
  // the value are dropped. An empty value is returned as empty text, not as "(ERROR)".
  write_text(ini, "[Prolifics Help]\nHelpFile=/help/corvane.html\n[Scan]\nEmpty=\nFolder = /var/scan \n");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"Prolifics Help", "HelpFile", "/help/corvane.html"},
      {"scan", "FOLDER", "/var/scan"},
      {"Scan", "Empty", ""},
      {"Scan", "Missing", "(ERROR)"},
      {"Nowhere", "Folder", "(ERROR)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_STREQ(getIniVar(c_arg(c.section), c_arg(c.key)), c.value);
  }
  // With the file gone, every lookup gives "(ERROR)".
  fs::remove(ini);
  EXPECT_STREQ(getIniVar(c_arg("Scan"), c_arg("Folder")), "(ERROR)");
}

TEST_F(IniSettingsTest, SetWritesAndGetReadsItBack) {
  EXPECT_NE(setIniVar(c_arg("Scan"), c_arg("Folder"), c_arg("/var/scan")), 0);  // creates the file
  EXPECT_NE(setIniVar(c_arg("Scan"), c_arg("Pages"), c_arg("12")), 0);
  EXPECT_NE(setIniVar(c_arg("SCAN"), c_arg("folder"), c_arg("/var/other")), 0);  // replaced in place
  // The replaced key takes the new call's spelling but stays on its line, while the section header
  // keeps its first spelling.
  EXPECT_EQ(read_text(ini), "[Scan]\nfolder=/var/other\nPages=12\n");
  EXPECT_STREQ(getIniVar(c_arg("Scan"), c_arg("Folder")), "/var/other");
  // A value that would add a line of its own is refused and the file is untouched.
  EXPECT_EQ(setIniVar(c_arg("Scan"), c_arg("Pages"), c_arg("1\n[Injected]")), 0);
  EXPECT_EQ(read_text(ini), "[Scan]\nfolder=/var/other\nPages=12\n");
}

TEST_F(IniSettingsTest, LongValuesArriveCutToTheBuffer) {
  std::string value(3000, 'v');
  ASSERT_NE(setIniVar(c_arg("Long"), c_arg("Value"), c_arg(value)), 0);
  // A 3000-character value reads back as only its first 2047 characters.
  EXPECT_EQ(std::string(getIniVar(c_arg("Long"), c_arg("Value"))), value.substr(0, 2047));
}

TEST_F(IniSettingsTest, SetFailsWhenTheWindowsDirectoryIsMissing) {
  ScopedEnv missing("windir", windows / "gone");
  EXPECT_EQ(setIniVar(c_arg("A"), c_arg("b"), c_arg("c")), 0);
}

class WithoutWindir : public ApplicationTest, public ::testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(WithoutWindir, SettingsCallsEndTheProcessWithExitCode1) {
  // GetParam gives either no value, which leaves windir undefined, or the empty text; both must
  // end the process the same way.
  ScopedEnv windir("windir", GetParam());
  // The threadsafe style runs each death check in a fresh run of the test binary instead of a fork
  // of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* message = "Error: windir environment variable not defined. Please define it and start again.";
  EXPECT_EXIT(getIniVar(c_arg("A"), c_arg("b")), ::testing::ExitedWithCode(1), message);
  EXPECT_EXIT(setIniVar(c_arg("A"), c_arg("b"), c_arg("c")), ::testing::ExitedWithCode(1), message);
}

INSTANTIATE_TEST_SUITE_P(UndefinedOrEmpty, WithoutWindir,
                         ::testing::Values(std::nullopt, std::optional<std::string>("")));

TEST(GetEnvVar, ReturnsTheValueOrTheEmptyString) {
  ScopedEnv defined("CORVANE_TEST_VALUE", "some value");
  ScopedEnv empty("CORVANE_TEST_EMPTY", "");
  ScopedEnv undefined("CORVANE_TEST_UNDEFINED", std::nullopt);
  EXPECT_STREQ(getEnvVar(c_arg("CORVANE_TEST_UNDEFINED")), "");
  EXPECT_STREQ(getEnvVar(c_arg("CORVANE_TEST_VALUE")), "some value");
  EXPECT_STREQ(getEnvVar(c_arg("CORVANE_TEST_EMPTY")), "");
  EXPECT_STREQ(getEnvVar(c_arg("")), "");

  ScopedEnv long_value("CORVANE_TEST_LONG", std::string(400, 'L'));
  // A value longer than 255 characters comes back cut to 255.
  EXPECT_EQ(std::string(getEnvVar(c_arg("CORVANE_TEST_LONG"))), std::string(255, 'L'));
}

}  // namespace
