/*
 * Tests os::profile against an INI file in the folder named by the windir variable. read finds a
 * value by section and key. get_string copies a value or a default into the caller's buffer. write
 * adds or replaces one key and keeps the rest of the file as it was. resolve turns a bare file
 * name into a path in that folder. Each ProfileTest starts from the same sample text in a fresh
 * folder.
 */
#include "os/profile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace {

using os_test::read_text;
using os_test::ScopedEnv;
using os_test::TempFolder;
using os_test::write_text;

// The sample covers a comment line, padding around key and value, an empty value, quoted values, a
// lone quote, a line without '=', and the same key in two sections.
constexpr const char* sample =
    "; settings of the main program\n"
    "[Prolifics Help]\n"
    "HelpFile = /opt/help/corvane.hlp  \n"
    "\n"
    "[Paths]\n"
    "Scratch=/tmp/scratch\n"
    "Empty=\n"
    "Quoted=\"  padded  \"\n"
    "Single='x'\n"
    "Lonely=\"\n"
    "NoEquals\n"
    "\n"
    "[Other]\n"
    "Scratch=other\n";

class ProfileTest : public ::testing::Test {
 protected:
  TempFolder windows;
  // windir points at the temporary folder, so the bare file name the tests pass resolves to file.
  ScopedEnv windir{"windir", windows.path()};
  std::string file = windows / "NIVOR.ini";
  void SetUp() override { write_text(file, sample); }
};

TEST_F(ProfileTest, ReadsValuesByTheWindowsRules) {
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  // Section and key match regardless of case and surrounding spaces. A value loses its trailing
  // spaces and one pair of matching quotes, but a lone quote stays. A key from another section, or
  // a line without '=', is not found.
  const Case cases[] = {
      {"Prolifics Help", "HelpFile", "/opt/help/corvane.hlp"},
      {"prolifics help", "HELPFILE", "/opt/help/corvane.hlp"},
      {"  Paths ", " scratch ", "/tmp/scratch"},
      {"Other", "Scratch", "other"},
      {"Paths", "Empty", ""},
      {"Paths", "Quoted", "  padded  "},
      {"Paths", "Single", "x"},
      {"Paths", "Lonely", "\""},
      {"Paths", "NoEquals", std::nullopt},
      {"Paths", "HelpFile", std::nullopt},
      {"Missing", "Scratch", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(os::profile::read(c.section, c.key, "NIVOR.ini"), c.value);
  }
  // A file that does not exist reads as nullopt rather than as empty.
  EXPECT_EQ(os::profile::read("Paths", "Scratch", "absent.ini"), std::nullopt);
}

TEST_F(ProfileTest, GetStringCopiesValueOrDefaultAndCountsLikeWindows) {
  char buffer[8];
  // buffer holds 8 bytes, so at most 7 characters and the NUL fit. The return is the count copied
  // without the NUL: 'other' gives 5.
  EXPECT_EQ(os::profile::get_string("Other", "Scratch", "(ERROR)", buffer, sizeof buffer, "NIVOR.ini"), 5u);
  EXPECT_STREQ(buffer, "other");
  EXPECT_EQ(os::profile::get_string("Paths", "Empty", "(ERROR)", buffer, sizeof buffer, "NIVOR.ini"), 0u);
  EXPECT_STREQ(buffer, "");
  // The default '(ERROR)  ' loses its trailing spaces, leaving 7 characters.
  EXPECT_EQ(os::profile::get_string("Paths", "Nope", "(ERROR)  ", buffer, sizeof buffer, "NIVOR.ini"), 7u);
  EXPECT_STREQ(buffer, "(ERROR)");
  // A long value arrives cut to the buffer, NUL included.
  EXPECT_EQ(os::profile::get_string("Paths", "Scratch", "", buffer, sizeof buffer, "NIVOR.ini"), 7u);
  // /tmp/scratch cut to 7 characters gives /tmp/sc, and the count is 7, not the full length of 12.
  EXPECT_STREQ(buffer, "/tmp/sc");
  // A null default with a missing key copies nothing and returns 0.
  EXPECT_EQ(os::profile::get_string("Paths", "Nope", nullptr, buffer, sizeof buffer, "NIVOR.ini"), 0u);
}

TEST_F(ProfileTest, WriteReplacesInPlaceAndAddsWhereTheKeyBelongs) {
  // The expected text shows the rules. An existing key is rewritten on its own line with the key
  // as spelled in the write. A new key follows the last entry of its section, before the blank
  // line. A new section goes at the end of the file.
  ASSERT_TRUE(os::profile::write("PATHS", "scratch", "/var/new", "NIVOR.ini"));
  ASSERT_TRUE(os::profile::write("Prolifics Help", "Added", "1", "NIVOR.ini"));
  ASSERT_TRUE(os::profile::write("Fresh", "Key", " spaced value", "NIVOR.ini"));
  EXPECT_EQ(read_text(file),
            "; settings of the main program\n"
            "[Prolifics Help]\n"
            "HelpFile = /opt/help/corvane.hlp  \n"
            "Added=1\n"
            "\n"
            "[Paths]\n"
            "scratch=/var/new\n"
            "Empty=\n"
            "Quoted=\"  padded  \"\n"
            "Single='x'\n"
            "Lonely=\"\n"
            "NoEquals\n"
            "\n"
            "[Other]\n"
            "Scratch=other\n"
            "[Fresh]\n"
            "Key= spaced value\n");
  // The leading space written into the value is dropped on read.
  EXPECT_EQ(os::profile::read("fresh", "key", "NIVOR.ini"), "spaced value");
  EXPECT_EQ(os::profile::read("Other", "Scratch", "NIVOR.ini"), "other");
  // Written whole: nothing but the settings file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(windows.path()), {}), 1);
}

TEST_F(ProfileTest, WriteKeepsCrLfEndingsAndCreatesMissingFiles) {
  // The file has CRLF endings and no final newline. The write ends x=1 with CRLF and uses CRLF for
  // the added line too.
  write_text(file, "[A]\r\nx=1");
  ASSERT_TRUE(os::profile::write("A", "y", "2", "NIVOR.ini"));
  EXPECT_EQ(read_text(file), "[A]\r\nx=1\r\ny=2\r\n");

  std::string other = windows / "sub.ini";
  ASSERT_TRUE(os::profile::write("S", "k", "v", other));  // a path, not the Windows directory
  // A new file gets '\n' endings.
  EXPECT_EQ(read_text(other), "[S]\nk=v\n");
}

TEST_F(ProfileTest, WriteRefusesTextThatWouldChangeTheFileStructure) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each case would add a line break, put '=' in the key, leave the key empty, put ']' or a line
  // break in the section, or start the key with '[' or ';', which a reader would take for a
  // section header or a comment.
  const Case cases[] = {
      {"Paths", "Scratch", "x\n[Injected]"}, {"Paths", "Scratch", "x\rInjected=1"},
      {"Paths", "a=b", "v"},                {"Paths", "", "v"},
      {"Pa]ths", "k", "v"},                 {"Pa\nths", "k", "v"},
      {"Paths", "[k", "v"},                 {"Paths", ";k", "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + c.value);
    EXPECT_FALSE(os::profile::write(c.section, c.key, c.value, "NIVOR.ini"));
  }
  // None of the refused writes may change a byte of the file.
  EXPECT_EQ(read_text(file), sample);
}

TEST(ProfileWithoutWindowsDirectory, ReadsNothingAndWritesNothing) {
  // An unset windir and an empty one must both count as no folder.
  for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv windir("windir", value);
    EXPECT_EQ(os::profile::resolve("NIVOR.ini"), std::nullopt);
    EXPECT_EQ(os::profile::read("A", "b", "NIVOR.ini"), std::nullopt);
    EXPECT_FALSE(os::profile::write("A", "b", "c", "NIVOR.ini"));
  }
}

TEST(ProfileWrite, FailsWithoutLeavingAnythingWhenTheFolderIsMissing) {
  TempFolder windows;
  ScopedEnv windir("windir", windows / "missing");
  EXPECT_FALSE(os::profile::write("A", "b", "c", "NIVOR.ini"));
  // The failed write must leave no file at all in the parent folder.
  EXPECT_TRUE(std::filesystem::is_empty(windows.path()));
}

}  // namespace
