// The control's log: written only while the debug flag is on, one CRLF line per message, and
// never a password.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <regex>
#include <sstream>

#include "cvnword_ctrl.h"

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CvnwordLog, OnlyWhileDebugIsOnAndWithoutPasswords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path file = dir.filePath("cvnword.log").toStdString();
    CCvnwordCtrl control(file);

    control.WriteLog("Create Word App");
    EXPECT_FALSE(std::filesystem::exists(file));

    control.SetDebugMode(true);
    control.WriteLog("Connect database: Data Source=docs;User ID=ann;Password=s3cret;x");
    control.SetDebugMode(false);
    control.WriteLog("Set visible");

    const std::string text = Read(file);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: Connect database: Data Source=docs;User ID=ann;Password=;x\r\n)");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST(CvnwordLog, UnwritableFileLosesTheLineQuietly) {
    CCvnwordCtrl control("/nonexistent-folder/cvnword.log");
    control.SetDebugMode(true);
    control.WriteLog("Replace placeholders");  // no throw, no file
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder/cvnword.log"));
}

// By default the log lies beside the module, named after it: here the control is linked into
// the test program, so the line lands in lettermerge_tests.log beside it.
TEST(CvnwordLog, DefaultFileIsBesideTheModule) {
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::filesystem::path expected = self.parent_path() / "lettermerge_tests.log";
    std::filesystem::remove(expected);
    CCvnwordCtrl control;
    EXPECT_EQ(std::filesystem::weakly_canonical(control.LogPath()), expected);

    control.SetDebugMode(true);
    control.WriteLog("Open template");
    const std::string text = Read(expected);
    std::filesystem::remove(expected);
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: Open template\r\n)");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}

}  // namespace
