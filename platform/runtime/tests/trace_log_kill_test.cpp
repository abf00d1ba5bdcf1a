// The trace file of a run killed with SIGKILL at many points holds the run's lines in order,
// each whole but perhaps the very last, and the next run starts it afresh.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "kill_rounds.h"
#include "trace.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text, bool& last_cut) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  last_cut = start < text.size();
  if (last_cut) lines.push_back(text.substr(start));
  return lines;
}

// Some lines longer than a stdio buffer, so that one line takes more than one write.
std::string text_of_line(int n) { return "field f" + std::to_string(n) + std::string(n % 50 == 0 ? 9000 : 40, '='); }

TEST(TraceLogKill, AKilledRunLeavesItsLinesWholeAndInOrder) {
  std::string pattern = (fs::temp_directory_path() / "corv_trace_XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  const std::string file = (folder / "trace.log").string();
  int most = 0, cut_last = 0;
  os_test::KillRounds rounds(
      [&] { fs::remove(file); },
      [&] {
        runtime::detail::Trace trace;
        if (!trace.open_log(file)) throw 1;
        for (int n = 0; n < 1500; ++n) trace.write("set", text_of_line(n));
      },
      [&](const os_test::KillRound& round) {
        bool last_cut = false;
        const auto lines = lines_of(os_test::file_bytes(file), last_cut);
        for (std::size_t n = 0; n < lines.size(); ++n) {
          const std::string whole = "set: " + text_of_line(static_cast<int>(n));
          if (last_cut && n + 1 == lines.size()) {
            EXPECT_EQ(whole.rfind(lines[n], 0), 0u) << "round " << round.index;
          } else {
            ASSERT_EQ(lines[n], whole) << "round " << round.index << ", line " << n;
          }
        }
        most = std::max(most, static_cast<int>(lines.size()));
        cut_last += last_cut;
        runtime::detail::Trace next;
        ASSERT_TRUE(next.open_log(file));
        next.write("screen", "start");
        next.close_log();
        EXPECT_EQ(os_test::file_bytes(file), "screen: start\n");
      });
  const auto summary = rounds.run();
  fs::remove_all(folder);
  EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
  EXPECT_GT(summary.killed, 0);
  EXPECT_EQ(most, 1500);
  std::printf("trace log: 1500 lines in %.2f ms, %d rounds, %d killed mid-write, last line cut %d\n",
              summary.write_duration.count() / 1e6, summary.rounds, summary.killed, cut_last);
}

}  // namespace
