// Every line of a debug log starts with its time: a message that holds line breaks (a driver's
// diagnostics end each record with one) is written as one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "debug_log.h"

namespace fs = std::filesystem;

namespace {

// Read in binary mode so any CR byte stays in the text and the comparison sees the exact line end
// the log wrote.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(DebugLogLines, LineBreaksInAMessageBecomeOneLine) {
    char pattern[] = "/tmp/treelog-lines-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    // The previous TZ is saved and UTC set, so the fixed clock formats as the time in the comment
    // below whatever zone the machine runs in; the old value comes back at the end of the test.
    const char* tz = std::getenv("TZ");
    const std::optional<std::string> savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
    // 2004-03-15 10:22:33 UTC
    const CDebugLog::Clock clock = [] { return std::chrono::system_clock::from_time_t(1079346153); };
    const struct {
        const char* message;
        const char* written;
    } cases[] = {
        {"no such table: tzo_menu\nState:HY000,Native:1,Origin:[SQLite]\n",
         "no such table: tzo_menu State:HY000,Native:1,Origin:[SQLite]"},
        {"State:08001,Native:0,Origin:[unixODBC]\nState:IM002,Native:0,Origin:[unixODBC]\n",
         "State:08001,Native:0,Origin:[unixODBC] State:IM002,Native:0,Origin:[unixODBC]"},
        {"SELECT a\r\nFROM b\rWHERE c\n\nORDER BY d", "SELECT a FROM b WHERE c ORDER BY d"},
        {"\r\n", ""},
        {"plain", "plain"},
    };
    // Each case runs under both line ends, and only the final terminator differs. Inside the
    // message, a run of CR and LF bytes becomes one blank and trailing breaks are dropped:
    // "c\n\nORDER" becomes "c ORDER", and "\r\n" alone leaves an empty message.
    for (const auto lineEnd : {CDebugLog::LineEnd::LF, CDebugLog::LineEnd::CRLF}) {
        const char* end = lineEnd == CDebugLog::LineEnd::LF ? "\n" : "\r\n";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.message);
            const fs::path file = folder / "cvnword.log";
            // The log appends, so the file is removed before each case to leave exactly one line
            // to compare.
            fs::remove(file);
            CDebugLog(file, lineEnd, clock).WriteLog(c.message);
            EXPECT_EQ(Read(file), std::string("2004-03-15 10:22:33: ") + c.written + end);
        }
    }
    fs::remove_all(folder);
    if (savedTz) setenv("TZ", savedTz->c_str(), 1); else unsetenv("TZ");
    tzset();
}

}  // namespace
