/*
 * Tests the debug log writer: lines appended with a local-time stamp and the chosen line end, the
 * zone taken from TZ, a line dropped without error when the file cannot be opened, password values
 * cut out of connection strings, and the default file placed beside the loaded module. The fixture
 * gives each test a fresh temporary folder and pins TZ to UTC, then restores TZ and the folder's
 * permissions before removing the folder.
 */
#include "debug_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/treelog-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1); else unsetenv("TZ");
        tzset();
        std::error_code ignored;
        // Permissions come back first because one test leaves the folder read-only, which would
        // keep remove_all from deleting what is inside it.
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    static CDebugLog::Clock FixedClock() {
        // 2004-03-15 10:22:33 UTC
        return [] { return std::chrono::system_clock::from_time_t(1079346153); };
    }

    fs::path folder_;
    std::optional<std::string> savedTz_;
};

TEST_F(DebugLogTest, AppendsLinesInTheLogFormat) {
    CDebugLog log(folder_ / "nivor_treeview.log", CDebugLog::LineEnd::LF, FixedClock());
    log.WriteLog("OnCommand - wParam: 3, lParam: 0, startfill: 1, pendingfill: 0");
    log.WriteLog("second");
    EXPECT_EQ(Read(log.Path()),
              "2004-03-15 10:22:33: OnCommand - wParam: 3, lParam: 0, startfill: 1, pendingfill: 0\n"
              "2004-03-15 10:22:33: second\n");
}

TEST_F(DebugLogTest, LetterMergeLinesEndInCarriageReturnAndLineFeed) {
    CDebugLog log(folder_ / "cvnword.log", CDebugLog::LineEnd::CRLF, FixedClock());
    log.WriteLog("Create Word App");
    EXPECT_EQ(Read(log.Path()), "2004-03-15 10:22:33: Create Word App\r\n");
}

// In POSIX TZ syntax "CET-1" is one hour east of UTC, so the fixed instant 10:22:33 UTC formats as
// 11:22:33. This overrides the fixture's UTC for this test alone, since TearDown restores the
// saved TZ.
TEST_F(DebugLogTest, UsesTheLocalTime) {
    setenv("TZ", "CET-1", 1);
    tzset();
    EXPECT_EQ(FormatLogLine(FixedClock()(), "x"), "2004-03-15 11:22:33: x");
}

TEST_F(DebugLogTest, LineIsLostQuietlyWhenTheFileCannotBeOpened) {
    if (geteuid() == 0) {
        // root writes into read-only folders; a missing folder fails for everyone.
        CDebugLog log(folder_ / "missing" / "x.log");
        log.WriteLog("lost");
        EXPECT_FALSE(fs::exists(folder_ / "missing"));
        return;
    }
    // With no write bit on the folder the file cannot be created, so the check is that WriteLog
    // returns normally and creates nothing.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    CDebugLog log(folder_ / "x.log");
    log.WriteLog("lost");
    EXPECT_FALSE(fs::exists(folder_ / "x.log"));
}

TEST_F(DebugLogTest, NeverWritesAPassword) {
    CDebugLog log(folder_ / "x.log", CDebugLog::LineEnd::LF, FixedClock());
    // The key and its "=" stay while the value goes, so the pairs after it survive: a braced value
    // with a doubled closing brace is removed whole, and a quoted value with a semicolon inside it
    // is removed to its closing quote.
    log.WriteLog("Connect database: Provider=MSDASQL;DSN=docs;User ID=ann;Password=s3cret");
    log.WriteLog("DSN=docs;APP=Corvane;UID=ann;PWD={a;b}}c};");
    // The data-access objects' quoted value, and blanks around the key
    log.WriteLog("Failed to connect: User ID=ann;Password=\"qu;oted\";APP=x");
    log.WriteLog("User ID=ann; Password = blanked ;APP=x");
    const std::string content = Read(log.Path());
    EXPECT_EQ(content.find("s3cret"), std::string::npos);
    EXPECT_EQ(content.find("a;b"), std::string::npos);
    EXPECT_EQ(content.find("oted"), std::string::npos) << content;
    EXPECT_EQ(content.find("blanked"), std::string::npos) << content;
    EXPECT_NE(content.find("User ID=ann;Password=;APP=x\n"), std::string::npos) << content;
    EXPECT_NE(content.find("User ID=ann;Password=\n"), std::string::npos) << content;
    EXPECT_NE(content.find("UID=ann;PWD=;\n"), std::string::npos) << content;
}

TEST(DebugLogPath, LiesBesideTheModuleNamedLikeIt) {
    // The address of a function linked into the test binary makes the module this executable, so
    // the name is its own with ".log" added. weakly_canonical is used because the log file itself
    // need not exist.
    const fs::path path = CDebugLog::PathBesideModule(reinterpret_cast<const void*>(&FormatLogLine));
    ASSERT_FALSE(path.empty());
    const fs::path self = fs::canonical("/proc/self/exe");
    EXPECT_EQ(fs::weakly_canonical(path.parent_path()), self.parent_path());
    EXPECT_EQ(path.filename(), "treecontrol_tests.log");
}

}  // namespace
