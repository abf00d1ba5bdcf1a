// A split killed with SIGKILL at many points: every page file is the old page or the new one
// whole, byte for byte, and nothing else a page reader or the next split would take for a page
// is left in the folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "kill_rounds.h"
#include "tiff_pages.h"
#include "tiff_splitter.h"

namespace fs = std::filesystem;

namespace {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::path(testing::TempDir()) / "tiffsplit_kill_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A multi-page G4 file whose pages differ from each other and from those of another `seed`.
void write_g4_pages(const std::string& path, int pages, int seed) {
  std::vector<test_pages::TiffPage> tiff_pages(static_cast<std::size_t>(pages));
  for (int page = 0; page < pages; ++page) {
    test_pages::TiffPage& p = tiff_pages[static_cast<std::size_t>(page)];
    p.height = 1100;
    p.xres = p.yres = 200;
    p.fill_row = [page, seed](int y, std::uint8_t* row) {
      for (int x = 0; x < 1728 / 8; ++x) {
        row[x] = static_cast<std::uint8_t>(((x + y / (3 + page) + seed * 7) % 11) == 0 ? 0xF0 : 0);
      }
    };
  }
  test_pages::write_tiff_pages(path, tiff_pages);
}

std::string page_name(const std::string& prefix, int page) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%.5d.tif", prefix.c_str(), page);
  return name;
}

TEST(TiffSplitKill, AKilledSplitLeavesEachPageOldOrNewAndNoHalfPage) {
  constexpr int kPages = 12;
  TempFolder inputs, references, out;
  const std::string old_input = inputs / "old.tif", new_input = inputs / "new.tif";
  write_g4_pages(old_input, kPages, 1);
  write_g4_pages(new_input, kPages, 2);
  // The page files of a finished split of each input.
  std::vector<std::string> old_pages, new_pages;
  ASSERT_EQ(corvmain::split_tiff_pages(old_input.c_str(), (references / "old").c_str()), corvmain::split_ok);
  ASSERT_EQ(corvmain::split_tiff_pages(new_input.c_str(), (references / "new").c_str()), corvmain::split_ok);
  for (int page = 0; page < kPages; ++page) {
    old_pages.push_back(os_test::file_bytes(page_name(references / "old", page)));
    new_pages.push_back(os_test::file_bytes(page_name(references / "new", page)));
    ASSERT_NE(old_pages.back(), new_pages.back());
  }
  const std::string prefix = out / "scan";

  int most_new = 0, fewest_new = kPages, leftovers = 0;
  os_test::KillRounds rounds(
      [&] {
        fs::remove_all(out.path());
        fs::create_directories(out.path());
        ASSERT_EQ(corvmain::split_tiff_pages(old_input.c_str(), prefix.c_str()), corvmain::split_ok);
      },
      [&] {
        if (corvmain::split_tiff_pages(new_input.c_str(), prefix.c_str()) != corvmain::split_ok) throw 1;
      },
      [&](const os_test::KillRound& round) {
        int new_count = 0;
        for (int page = 0; page < kPages; ++page) {
          const std::string bytes = os_test::file_bytes(page_name(prefix, page));
          const bool is_old = bytes == old_pages[page], is_new = bytes == new_pages[page];
          ASSERT_TRUE(is_old || is_new) << "round " << round.index << ": page " << page << " is cut ("
                                        << bytes.size() << " bytes)";
          // Pages are written in order: a new page follows new pages only.
          if (is_new) { EXPECT_EQ(new_count, page) << "round " << round.index; }
          new_count += is_new;
        }
        most_new = std::max(most_new, new_count);
        fewest_new = std::min(fewest_new, new_count);
        for (const auto& name : os_test::folder_entries(out.path().string())) {
          bool is_page = false;
          for (int page = 0; page < kPages && !is_page; ++page) is_page = name == fs::path(page_name(prefix, page)).filename();
          if (is_page) continue;
          // A page named beside its older self just before the kill: whole, under a name no
          // page reader asks for, and with the split's prefix so the temp cleaner takes it.
          EXPECT_TRUE(round.killed) << name;
          EXPECT_EQ(name.rfind("scan", 0), 0u) << name;
          EXPECT_FALSE(name.ends_with(".tif")) << name;
          ++leftovers;
        }
      });
  const auto summary = rounds.run();
  EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
  EXPECT_GT(summary.killed, 0);
  EXPECT_EQ(fewest_new, 0);
  EXPECT_EQ(most_new, kPages);
  std::printf("split: %d pages in %.2f ms, %d rounds, %d killed mid-split, temporaries left %d\n", kPages,
              summary.write_duration.count() / 1e6, summary.rounds, summary.killed, leftovers);
}

}  // namespace
