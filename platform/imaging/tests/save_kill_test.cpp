// A whitened page saved over its file and killed with SIGKILL at many points leaves the old
// page file or the new one whole, in every format; the temporary of a killed save is the only
// other file it can leave.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <functional>

#include "imaging/image.h"
#include "kill_rounds.h"
#include "test_pages.h"

namespace {

using imaging::Image;
using namespace testpages;

// One format under test: the test name, the page file name inside the test folder, and the writer
// that makes the starting page at a given path. PrintTo lets gtest show the name instead of the
// callable.
struct KillCase {
  const char* name;
  const char* file;
  std::function<void(const std::string&)> write;
  friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};

// Pages large enough that one save takes a few milliseconds.
std::vector<KillCase> kill_cases() {
  return {
      {"jpeg", "page.jpg", [](auto& p) { write_jpeg(p, 800, 600, false, 90, 300); }},
      {"png", "page.png", [](auto& p) { write_png_rgb(p, 400, 400, 300); }},
      {"tiff_g4_two_pages", "page.tif",
       [](auto& p) {
         // Two fax pages of 1728 columns. The eighth field, the seed, shifts the second page's
         // pattern so the two pages differ.
         write_tiff(p, {{1728, 1100, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200},
                        {1728, 1100, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200, 1}});
       }},
      {"jp2", "page.jp2", [](auto& p) { write_jpeg2000(p, 200, 160, true); }},
      {"bmp", "page.bmp", [](auto& p) { write_bmp24(p, 700, 500, 150); }},
  };
}

class SaveKillTest : public testing::TestWithParam<KillCase> {};

TEST_P(SaveKillTest, AKilledSaveLeavesTheOldPageOrTheNewOne) {
  const KillCase& c = GetParam();
  TempFolder folder, references;
  const std::string path = folder.file(c.file);
  // The starting page is written in a separate folder, so the page folder holds only the page file
  // and whatever a save leaves there.
  c.write(references.file("old"));
  const std::string old_bytes = read_bytes(references.file("old"));
  imaging::LoadResult loaded = Image::load(references.file("old"));
  ASSERT_TRUE(loaded) << loaded.error;
  Image page = std::move(loaded.image);
  page.select_rectangle(10, 10, 120, 90);
  page.whiten_selection();
  // The page file a finished save leaves.
  write_bytes(path, old_bytes);
  ASSERT_TRUE(page.save(path));
  const std::string new_bytes = read_bytes(path);
  ASSERT_NE(new_bytes, old_bytes);

  int old_seen = 0, new_seen = 0, temps_left = 0;
  os_test::KillRounds rounds(
      [&] {
        // Each round starts from a folder holding just the old page. Leftovers of the previous
        // round, temporaries included, are removed first.
        for (const auto& name : folder.names()) std::remove(folder.file(name).c_str());
        write_bytes(path, old_bytes);
      },
      [&] {
        // The callback returns nothing, so a failed save is reported by throwing.
        if (!page.save(path)) throw 1;
      },
      [&](const os_test::KillRound& round) {
        const std::string bytes = read_bytes(path);
        const bool is_old = bytes == old_bytes, is_new = bytes == new_bytes;
        ASSERT_TRUE(is_old || is_new) << "round " << round.index << ": a cut page of "
                                      << bytes.size() << " bytes";
        old_seen += is_old;
        new_seen += is_new;
        EXPECT_TRUE(Image::load(path));
        // Any name besides the page file must come from a killed round. It must start with the
        // page file name and a dot. Such files are counted but not removed; the next round's reset
        // clears them.
        for (const auto& name : folder.names()) {
          if (name == c.file) continue;
          EXPECT_TRUE(round.killed) << name;
          EXPECT_EQ(name.rfind(std::string(c.file) + ".", 0), 0u) << name;
          ++temps_left;
        }
      });
  os_test::KillRoundsOptions options;
  options.stepped_rounds = 40;
  options.random_rounds = 8;
  const auto summary = rounds.run(options);
  EXPECT_TRUE(summary.failures.empty()) << testing::PrintToString(summary.failures);
  // Without at least one killed round and both outcomes seen, the rounds would prove nothing about
  // a save cut short.
  EXPECT_GT(summary.killed, 0);
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
  std::printf("%s: one save %.2f ms, %d rounds, %d killed mid-write, old %d, new %d, "
              "temporaries left %d\n",
              c.name, summary.write_duration.count() / 1e6, summary.rounds, summary.killed,
              old_seen, new_seen, temps_left);
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveKillTest, testing::ValuesIn(kill_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
