// Opening and saving each page format: the page is written back in its own format (a JPEG as
// JPEG), with its compression, resolution and other pages; bad files and failed writes are
// reported and lose nothing.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>

#include "commands.h"
#include "document_automation.h"
#include "test_support.h"

namespace cvnwhite::testing {
namespace {

namespace fs = std::filesystem;

// Describes one format for the parameterised test. name labels the case, file is the file name in
// the temp folder, write creates the page there, format is what the saved file must load as, and
// lossless chooses between an exact pixel check and a tolerant one.
struct FormatCase {
  const char* name;
  const char* file;
  std::function<void(const std::string&)> write;
  imaging::Format format;
  bool lossless;
};

// GoogleTest prints the parameter by its name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class OpenSave : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OpenSave, ThePageIsWrittenBackInItsOwnFormat) {
  const FormatCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / c.file;
  c.write(path);
  const imaging::Image before = Load(path);
  Editor editor({path});
  ASSERT_TRUE(editor.started()) << editor.dialogs().Transcript();
  EXPECT_EQ(editor.doc().tool_mode(), kToolWhiteout);
  editor.doc().WhitenPagePixels({16, 16, 47, 31});
  ASSERT_TRUE(editor.frame().RunCommand(ID_FILE_SAVE));
  Pump();
  // After the save command the frame is expected to be closed; the dialog transcript explains any
  // prompt that kept it open.
  ASSERT_TRUE(editor.frame().IsClosed()) << editor.dialogs().Transcript();

  const imaging::Image after = Load(path);
  EXPECT_EQ(after.source_format(), c.format);
  EXPECT_EQ(after.width(), before.width());
  EXPECT_EQ(after.height(), before.height());
  EXPECT_EQ(after.x_dpi(), before.x_dpi());
  // Only the presence of alpha is compared, not the exact pixel format, so a grey JPEG may load
  // back in a different layout.
  EXPECT_EQ(after.pixel_format() == imaging::PixelFormat::Rgba, before.pixel_format() == imaging::PixelFormat::Rgba);
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      const bool inside = x >= 16 && x <= 47 && y >= 16 && y <= 31;
      const imaging::Rgba got = after.pixel_color(x, y);
      if (c.lossless) {
        // Lossless formats must be exact: white inside the rectangle and unchanged everywhere
        // else.
        ASSERT_EQ(got, inside ? imaging::kWhite : before.pixel_color(x, y)) << x << "," << y;
      } else if (inside && x >= 24 && x < 40 && y >= 20 && y < 28) {
        ASSERT_GE(got.red, 248) << x << "," << y;
        ASSERT_GE(got.blue, 248) << x << "," << y;
      } else if (x > 56 || y > 40) {
        ASSERT_NEAR(got.green, before.pixel_color(x, y).green, 8) << x << "," << y;
      }
    }
  }
}

// The last lambda builds each test's name from FormatCase::name, so the names must be distinct
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Formats, OpenSave,
    ::testing::Values(
        FormatCase{"JpegColour", "page.jpg", [](const std::string& p) { WriteJpeg(p, 160, 120); },
                   imaging::Format::Jpeg, false},
        FormatCase{"JpegGrey", "page.jpg", [](const std::string& p) { WriteJpeg(p, 160, 120, true); },
                   imaging::Format::Jpeg, false},
        FormatCase{"PngWithAlpha", "page.png", [](const std::string& p) { WritePng(p, 160, 120, true); },
                   imaging::Format::Png, true},
        FormatCase{"G4Tiff200Dpi", "fax.tif", [](const std::string& p) { WriteG4Tiff(p, 300, 200, 200); },
                   imaging::Format::Tiff, true},
        FormatCase{"Jpeg2000", "page.jp2", [](const std::string& p) { WriteJpeg2000(p, 96, 64); },
                   imaging::Format::Jp2, true},
        FormatCase{"Bmp", "page.bmp", [](const std::string& p) { WriteBmp(p, 100, 70); }, imaging::Format::Bmp,
                   true}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

class OpenSaveFiles : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(OpenSaveFiles, AThreePageLzwTiffKeepsItsOtherPagesAndCompression) {
  const std::string path = dir_ / "three.tif";
  WriteLzwTiff(path, 120, 80, 3);
  Editor editor({path});
  ASSERT_TRUE(editor.started());
  editor.doc().WhitenPagePixels({0, 0, 19, 9});
  ASSERT_TRUE(editor.frame().RunCommand(ID_FILE_SAVE));
  Pump();

  const TiffInfo info = ReadTiffInfo(path);
  EXPECT_EQ(info.pages, 3);
  EXPECT_EQ(info.compression, COMPRESSION_LZW);
  // WriteLzwTiff writes every page at 150 dpi, so this checks that the resolution survived the
  // save.
  EXPECT_FLOAT_EQ(info.x_dpi, 150);
  EXPECT_EQ(Load(path).pixel_color(10, 5), imaging::kWhite);
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tif, nullptr);
  std::vector<std::uint8_t> row(120 * 3);
  // Directories 1 and 2 are the untouched pages. WriteLzwTiff shifted each page's pattern by its
  // index, so page p must still show PatternColor(x + p, y). The green sample sits at byte 3x + 1
  // of an RGB row.
  for (int page = 1; page < 3; ++page) {
    ASSERT_TRUE(TIFFSetDirectory(tif, page));
    for (int y = 0; y < 80; ++y) {
      ASSERT_EQ(TIFFReadScanline(tif, row.data(), y, 0), 1);
      for (int x = 0; x < 120; ++x) {
        ASSERT_EQ(row[3 * x + 1], PatternColor(x + page, y).green) << page << ": " << x << "," << y;
      }
    }
  }
  TIFFClose(tif);
}

TEST_F(OpenSaveFiles, APageThatCannotBeLoadedOnTheCommandLineEndsTheStartWithItsReason) {
  const std::string corrupt = dir_ / "corrupt.jpg";
  std::ofstream(corrupt, std::ios::binary) << std::string("\xFF\xD8\xFF\xE0garbage that is no JPEG", 26);
  const std::string text = dir_ / "notes.txt";
  std::ofstream(text) << "just text\n";
  // The three inputs are a missing file, a file with a JPEG name but bad contents, and a text
  // file. Each must stop the start with exit code 1 and exactly one dialog naming the path.
  for (const std::string& path : {dir_ / "missing.jpg", corrupt, text}) {
    Editor editor({path});
    EXPECT_FALSE(editor.started()) << path;
    EXPECT_EQ(editor.app().exit_code(), 1);
    ASSERT_EQ(editor.dialogs().Records().size(), 1u) << path;
    EXPECT_NE(editor.dialogs().Records()[0].text.find(path), std::string::npos)
        << editor.dialogs().Records()[0].text;
  }
}

TEST_F(OpenSaveFiles, AFailedOpenKeepsThePageThatWasOpen) {
  const std::string path = dir_ / "page.png";
  WritePng(path, 64, 48);
  Editor editor({path});
  ASSERT_TRUE(editor.started());
  editor.doc().WhitenPagePixels({0, 0, 3, 3});

  // A page larger than the pixel limit: a BMP header claiming 60000 x 60000 pixels.
  const std::string huge = dir_ / "huge.bmp";
  {
    std::ofstream out(huge, std::ios::binary);
    // BMP fields are little-endian, so the low byte is written first.
    auto u16 = [&out](std::uint16_t v) { out.put(char(v & 0xFF)).put(char(v >> 8)); };
    auto u32 = [&](std::uint32_t v) { u16(std::uint16_t(v & 0xFFFF)); u16(std::uint16_t(v >> 16)); };
    out << "BM";
    u32(54 + 16); u32(0); u32(54);
    // The info header claims a width and height of 60000, but only 16 bytes of pixel data follow.
    u32(40); u32(60000); u32(60000); u16(1); u16(24); u32(0); u32(16); u32(2835); u32(2835); u32(0); u32(0);
    out << std::string(16, '\0');
  }
  CCvnwhiteAutomation automation(editor.doc());
  for (const std::string& bad : {dir_ / "missing.png", huge}) {
    // OpenPicture returns 0 whether or not the open succeeded. The failure shows only as a dialog.
    EXPECT_EQ(automation.call("OpenPicture", {automation::Variant(bad)}), automation::Variant(0));
  }
  // Each failed open adds one dialog, in call order.
  ASSERT_EQ(editor.dialogs().Records().size(), 2u);
  EXPECT_NE(editor.dialogs().Records()[0].text.find("missing.png"), std::string::npos);
  EXPECT_NE(editor.dialogs().Records()[1].text.find("huge.bmp"), std::string::npos);
  EXPECT_EQ(editor.doc().page().width(), 64);
  EXPECT_EQ(editor.doc().page().pixel_color(1, 1), imaging::kWhite) << "the edits are still there";
  EXPECT_TRUE(editor.doc().IsModified());
  EXPECT_EQ(editor.doc().GetPathName(), path) << "OpenPicture leaves the path name alone";

  const std::string other = dir_ / "other.png";
  WritePng(other, 32, 16);
  // A good OpenPicture replaces the page but keeps the document's path name.
  automation.call("OpenPicture", {automation::Variant(other)});
  EXPECT_EQ(editor.doc().page().width(), 32);
  EXPECT_EQ(editor.doc().GetPathName(), path);
}

TEST_F(OpenSaveFiles, AFailedSaveIsReportedAndKeepsTheProgramOpenWithTheEdits) {
  const fs::path folder = dir_.path() / "pages";
  fs::create_directory(folder);
  const std::string path = (folder / "page.png").string();
  WritePng(path, 64, 48);
  Editor editor({path});
  ASSERT_TRUE(editor.started());
  editor.doc().WhitenPagePixels({0, 0, 3, 3});

  // The page's place has become a folder: the file cannot be replaced.
  fs::remove(path);
  // A directory at the page's path makes the save fail without removing anything.
  fs::create_directory(path);
  editor.frame().RunCommand(ID_FILE_SAVE);
  Pump();
  EXPECT_FALSE(editor.frame().IsClosed());
  EXPECT_TRUE(editor.doc().IsModified());
  ASSERT_EQ(editor.dialogs().Records().size(), 1u);
  EXPECT_NE(editor.dialogs().Records()[0].text.find(path), std::string::npos) << editor.dialogs().Records()[0].text;
  // The failed save left the directory in place and did not replace it.
  EXPECT_TRUE(fs::is_directory(path));

  // Once the place is free again, the same edits save.
  fs::remove(path);
  editor.frame().RunCommand(ID_FILE_SAVE);
  Pump();
  EXPECT_TRUE(editor.frame().IsClosed());
  EXPECT_EQ(Load(path).pixel_color(1, 1), imaging::kWhite);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  // A successful save leaves only page.png in the folder.
  EXPECT_EQ(left, std::vector<std::string>{"page.png"}) << "no temporary file is left";
}

}  // namespace
}  // namespace cvnwhite::testing
