// A debug log whose writer is killed with SIGKILL at many points: every line in the file is a
// whole line of its own, in order, and the next writer's line starts on a line of its own even
// after a line that was cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "debug_log.h"
#include "kill_rounds.h"

namespace fs = std::filesystem;

namespace {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/treelog-kill-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The lines of the text split at LF (CR kept), and whether the last one was cut (no LF).
std::vector<std::string> LinesOf(const std::string& text, bool& lastCut) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lastCut = start < text.size();
    if (lastCut) lines.push_back(text.substr(start));
    return lines;
}

const std::regex kLine(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: message (\d+) of the fill\r)");

TEST(DebugLogKill, AKilledWriterLeavesWholeLinesInOrder) {
    TempFolder folder;
    const fs::path file = folder.path() / "libnivor_treeview.log";
    int most = 0, roundsWithLines = 0;
    os_test::KillRounds rounds(
        [&] { fs::remove(file); },
        [&] {
            const CDebugLog log(file, CDebugLog::LineEnd::CRLF);
            for (int n = 0; n < 2000; ++n) log.WriteLog("message " + std::to_string(n) + " of the fill");
        },
        [&](const os_test::KillRound& round) {
            bool lastCut = false;
            const std::vector<std::string> lines = LinesOf(os_test::file_bytes(file.string()), lastCut);
            for (std::size_t n = 0; n < lines.size(); ++n) {
                if (lastCut && n + 1 == lines.size()) break;  // checked by the next writer below
                std::smatch match;
                ASSERT_TRUE(std::regex_match(lines[n], match, kLine)) << "round " << round.index << ": " << lines[n];
                EXPECT_EQ(match[1].str(), std::to_string(n)) << "round " << round.index;
            }
            most = std::max(most, static_cast<int>(lines.size()));
            roundsWithLines += !lines.empty();
            if (!fs::exists(file)) return;
            // The next run's line stands on a line of its own.
            CDebugLog(file, CDebugLog::LineEnd::CRLF).WriteLog("message 0 of the fill");
            const std::vector<std::string> after = LinesOf(os_test::file_bytes(file.string()), lastCut);
            EXPECT_FALSE(lastCut);
            EXPECT_TRUE(std::regex_match(after.back(), kLine)) << after.back();
        });
    os_test::KillRoundsOptions options;
    options.shown = [&] { return roundsWithLines > 0; };
    const auto summary = rounds.run(options);
    EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
    EXPECT_GT(summary.killed, 0);
    EXPECT_GT(roundsWithLines, 0);
    EXPECT_EQ(most, 2000);
    std::printf("debug log: 2000 lines in %.2f ms, %d rounds, %d killed mid-write\n",
                summary.write_duration.count() / 1e6, summary.rounds, summary.killed);
}

TEST(DebugLogKill, TheLineAfterACutLineStartsOnALineOfItsOwn) {
    TempFolder folder;
    const struct {
        CDebugLog::LineEnd end;
        const char* cut;
        const char* joined;
    } cases[] = {
        {CDebugLog::LineEnd::CRLF, "2004-03-15 10:22:33: Create Wo", "2004-03-15 10:22:33: Create Wo\r\n"},
        {CDebugLog::LineEnd::LF, "2004-03-15 10:22:33: Requ", "2004-03-15 10:22:33: Requ\n"},
        {CDebugLog::LineEnd::LF, "2004-03-15 10:22:33: whole\n", "2004-03-15 10:22:33: whole\n"},
    };
    const CDebugLog::Clock clock = [] { return std::chrono::system_clock::from_time_t(1079346153); };
    for (const auto& c : cases) {
        const fs::path file = folder.path() / "cut.log";
        std::ofstream(file, std::ios::binary) << c.cut;
        CDebugLog(file, c.end, clock).WriteLog("next");
        const std::string text = os_test::file_bytes(file.string());
        const std::string end = c.end == CDebugLog::LineEnd::CRLF ? "\r\n" : "\n";
        EXPECT_EQ(text, c.joined + FormatLogLine(clock(), "next") + end) << c.cut;
    }
}

}  // namespace
