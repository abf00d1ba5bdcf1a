// Writing pages back: round trips in every format, TIFF pages kept, and failed writes that
// leave the destination as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "image_checks.h"
#include "imaging/image.h"
#include "test_pages.h"

namespace {

using imaging::Format;
using imaging::Image;
using imaging::PixelFormat;
using imaging::Rgba;
using namespace testpages;

// 45 x 30 pixels. 45 is no multiple of 8 or 16, and 45 pixels of 3 bytes is no multiple of 4, so
// pages end in partly filled blocks and padded rows.
const int W = 45, H = 30;
const std::vector<Rgba> kPalette = {{200, 0, 0, 255}, {0, 150, 0, 255}, {0, 0, 90, 255}, {30, 30, 30, 255}};

// Tags of one TIFF directory. A tag libtiff does not report stays 0.
struct TiffTags {
  std::uint16_t compression = 0, photometric = 0, unit = 0, page = 0, pages = 0;
  float x_res = 0, y_res = 0;
};

// Opens the file for reading, moves to directory index (0 is the first page) and reads each tag
// into t. The file is closed before returning.
TiffTags tags_of(const std::string& path, int index) {
  TiffTags t;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  TIFFSetDirectory(tif, static_cast<tdir_t>(index));
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
  TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &t.unit);
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.x_res);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &t.y_res);
  // PAGENUMBER carries two values, this page's number and the page count, which go into page and
  // pages.
  TIFFGetField(tif, TIFFTAG_PAGENUMBER, &t.page, &t.pages);
  TIFFClose(tif);
  return t;
}

// One round-trip case. It holds the writer of the starting file, the format and pixel format the
// saved file must load back as, and the resolution expected (0 where the writer stores none). It
// also says whether the codec loses data, in which case only the whitened area is checked.
struct RoundTrip {
  const char* name;
  const char* file;
  std::function<void(const std::string&)> write;
  Format format;
  PixelFormat pixel_format;
  double dpi;
  bool lossy;
  friend void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }
};

std::vector<RoundTrip> round_trips() {
  return {
      {"jpeg_colour", "a.jpg", [](auto& p) { write_jpeg(p, W, H, false, 90, 300); }, Format::Jpeg, PixelFormat::Rgb, 300, true},
      {"jpeg_grey", "a.jpg", [](auto& p) { write_jpeg(p, W, H, true, 90, 72); }, Format::Jpeg, PixelFormat::Grey, 72, true},
      {"png_alpha", "a.png", [](auto& p) { write_png_rgba(p, W, H); }, Format::Png, PixelFormat::Rgba, 0, false},
      {"png_rgb_dpi", "a.png", [](auto& p) { write_png_rgb(p, W, H, 300); }, Format::Png, PixelFormat::Rgb, 300, false},
      {"png_palette", "a.png", [](auto& p) { write_png_palette(p, W, H, kPalette); }, Format::Png, PixelFormat::Palette, 0,
       false},
      {"tiff_g4", "a.tif",
       [](auto& p) { write_tiff(p, {{W, H, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200}}); }, Format::Tiff,
       PixelFormat::Bilevel, 200, false},
      {"tiff_palette", "a.tif",
       [](auto& p) { write_tiff(p, {{W, H, 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS, 0, 0, kPalette}}); },
       Format::Tiff, PixelFormat::Palette, 0, false},
      {"tiff_grey_min_is_white", "a.tif",
       [](auto& p) { write_tiff(p, {{W, H, 8, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_DEFLATE, 300}}); }, Format::Tiff,
       PixelFormat::Grey, 300, false},
      {"tiff_jpeg", "a.tif", [](auto& p) { write_tiff(p, {{W, H, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_JPEG, 96}}); },
       Format::Tiff, PixelFormat::Rgb, 96, true},
      {"jp2", "a.jp2", [](auto& p) { write_jpeg2000(p, W, H, true); }, Format::Jp2, PixelFormat::Rgb, 0, false},
      {"j2k", "a.j2k", [](auto& p) { write_jpeg2000(p, W, H, false); }, Format::J2k, PixelFormat::Rgb, 0, false},
      {"bmp24", "a.bmp", [](auto& p) { write_bmp24(p, W, H, 150); }, Format::Bmp, PixelFormat::Rgb, 150, false},
      {"bmp8", "a.bmp", [](auto& p) { write_bmp8(p, W, H, kPalette); }, Format::Bmp, PixelFormat::Palette, 0, false},
      {"bmp1", "a.bmp", [](auto& p) { write_bmp1(p, W, H); }, Format::Bmp, PixelFormat::Bilevel, 0, false},
  };
}

class RoundTripTest : public testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTripTest, WhitenedPageIsWrittenBackInItsOwnFormat) {
  const RoundTrip& c = GetParam();
  TempFolder folder;
  const std::string path = folder.file(c.file);
  c.write(path);
  imaging::LoadResult loaded = Image::load(path);
  ASSERT_TRUE(loaded) << loaded.error;
  Image& page = loaded.image;
  // TIFF tags are read before the save so the rewritten page's form can be compared with the
  // original.
  const TiffTags tags_before = c.format == Format::Tiff ? tags_of(path, 0) : TiffTags{};
  page.select_rectangle(16, 0, 31, 15);  // one whole JPEG block of 16 x 16
  page.whiten_selection();
  const imaging::SaveResult saved = page.save(path);
  ASSERT_TRUE(saved) << saved.error;
  EXPECT_EQ(folder.names(), std::vector<std::string>{c.file});  // no temporary file left
  if (c.format == Format::Tiff) {
    const TiffTags tags_after = tags_of(path, 0);
    EXPECT_EQ(tags_after.compression, tags_before.compression);
    // A TIFF JPEG page may come back tagged YCbCr; it counts as the RGB page it was.
    EXPECT_EQ(tags_after.photometric == PHOTOMETRIC_YCBCR ? PHOTOMETRIC_RGB : tags_after.photometric,
              tags_before.photometric);
  }

  imaging::LoadResult again = Image::load(path);
  ASSERT_TRUE(again) << again.error;
  const Image& back = again.image;
  EXPECT_EQ(back.source_format(), c.format);
  EXPECT_EQ(back.pixel_format(), c.pixel_format);
  EXPECT_EQ(back.width(), W);
  EXPECT_EQ(back.height(), H);
  // A resolution stored per metre comes back only close to the dpi it was written as: 11811 per
  // metre times 0.0254 is 299.9994, within 0.05 of 300.
  EXPECT_NEAR(back.x_dpi(), c.dpi, 0.05);
  EXPECT_NEAR(back.y_dpi(), c.dpi, 0.05);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      // Lossless cases compare every pixel with the edited image in memory, whitened rectangle and
      // untouched pattern alike.
      const Rgba want = page.pixel_color(x, y), got = back.pixel_color(x, y);
      if (c.lossy) {
        // Lossy codecs are checked only inside the whitened block, one pixel in from each edge
        // (17..30 and 1..14 of 16..31 and 0..15). There every channel must be at least 240.
        if (x >= 17 && x <= 30 && y >= 1 && y <= 14) {
          ASSERT_GE(std::min({got.red, got.green, got.blue}), 240) << x << "," << y;
        }
      } else {
        ASSERT_EQ(got, want) << x << "," << y << ": " << describe(got) << " instead of " << describe(want);
      }
    }
  }
}

// Each case becomes its own test, named after the case.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTripTest, testing::ValuesIn(round_trips()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- TIFF pages keep their form and their neighbours --------------------------------

TEST(TiffSave, BilevelG4PageKeepsCompressionPhotometricAndResolution) {
  TempFolder folder;
  const std::string path = folder.file("fax.tif");
  // A fax-width page of 1728 columns, one bit per pixel, 200 dpi.
  write_tiff(path, {{1728, 40, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200}});
  imaging::LoadResult loaded = Image::load(path);
  ASSERT_TRUE(loaded) << loaded.error;
  loaded.image.select_rectangle(100, 5, 900, 30);
  loaded.image.whiten_selection();
  ASSERT_TRUE(loaded.image.save(path));
  const TiffTags t = tags_of(path, 0);
  EXPECT_EQ(t.compression, COMPRESSION_CCITTFAX4);
  EXPECT_EQ(t.photometric, PHOTOMETRIC_MINISWHITE);
  // Compression, photometric and the 200 dpi resolution in inches must all survive the rewrite.
  EXPECT_EQ(t.unit, RESUNIT_INCH);
  EXPECT_FLOAT_EQ(t.x_res, 200);
  EXPECT_FLOAT_EQ(t.y_res, 200);
}

TEST(TiffSave, MultiPageFileKeepsItsOtherPagesUnchanged) {
  TempFolder folder;
  const std::string path = folder.file("letter.tif");
  const std::string original = folder.file("original.tif");
  // Three pages with different seeds, the last of another form, so each page's pixel data is
  // distinct. The same pages go to a second file that serves as the reference.
  const std::vector<TiffPage> pages = {{W, H, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 150, 0},
                                       {W, H, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 150, 7},
                                       {W, H, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200, 3}};
  write_tiff(path, pages);
  write_tiff(original, pages);
  imaging::LoadResult loaded = Image::load(path);
  ASSERT_TRUE(loaded) << loaded.error;
  // Corners are inclusive: (0,0) to (9,9) whitens 10 x 10 pixels, so (9,9) turns white while
  // (10,10) keeps the pattern.
  loaded.image.select_rectangle(0, 0, 9, 9);
  loaded.image.whiten_selection();
  const imaging::SaveResult saved = loaded.image.save(path);
  ASSERT_TRUE(saved) << saved.error;

  ASSERT_EQ(tiff_page_count(path), 3);
  // tiff_page_bytes compares decoded strip data, and only page 0 may differ from the reference.
  EXPECT_NE(tiff_page_bytes(path, 0), tiff_page_bytes(original, 0));
  EXPECT_EQ(tiff_page_bytes(path, 1), tiff_page_bytes(original, 1));
  EXPECT_EQ(tiff_page_bytes(path, 2), tiff_page_bytes(original, 2));
  for (int i = 0; i < 3; ++i) {
    const TiffTags now = tags_of(path, i), was = tags_of(original, i);
    EXPECT_EQ(now.compression, was.compression) << "page " << i;
    EXPECT_EQ(now.photometric, was.photometric) << "page " << i;
    EXPECT_FLOAT_EQ(now.x_res, was.x_res) << "page " << i;
    EXPECT_EQ(now.page, was.page) << "page " << i;
    // Every page must still give three as the page count.
    EXPECT_EQ(now.pages, 3) << "page " << i;
  }
  imaging::LoadResult again = Image::load(path);
  ASSERT_TRUE(again) << again.error;
  // colour_pattern(10, 10) is (70, 110, 100, 255).
  EXPECT_EQ(again.image.pixel_color(9, 9), imaging::kWhite);
  EXPECT_EQ(again.image.pixel_color(10, 10), colour_pattern(10, 10));
}

// One conversion: the source writer, the target format, the pixel format the target must load as,
// and the TIFF compression expected.
struct Conversion {
  const char* name;
  std::function<void(const std::string&)> write;
  Format to;
  PixelFormat pixel_format;
  std::uint16_t tiff_compression;  // 0 when the target is not TIFF
  friend void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }
};

class ConversionTest : public testing::TestWithParam<Conversion> {};

TEST_P(ConversionTest, WritesTheAskedFormat) {
  const Conversion& c = GetParam();
  TempFolder folder;
  // Neither name has an extension, so the target's format is only the one passed to save.
  const std::string source = folder.file("source"), target = folder.file("target");
  c.write(source);
  imaging::LoadResult loaded = Image::load(source);
  ASSERT_TRUE(loaded) << loaded.error;
  const imaging::SaveResult saved = loaded.image.save(target, c.to);
  ASSERT_TRUE(saved) << saved.error;
  imaging::LoadResult back = Image::load(target);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.image.source_format(), c.to);
  EXPECT_EQ(back.image.pixel_format(), c.pixel_format);
  // The resolution must survive to within half a dot per inch.
  EXPECT_NEAR(back.image.x_dpi(), loaded.image.x_dpi(), 0.5);
  if (c.tiff_compression != 0) {
    EXPECT_EQ(tags_of(target, 0).compression, c.tiff_compression);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ConversionTest,
    testing::Values(
        Conversion{"fax_tiff_to_jpeg",
                   [](auto& p) { write_tiff(p, {{W, H, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 200}}); },
                   Format::Jpeg, PixelFormat::Grey, 0},
        Conversion{"png_alpha_to_jpeg", [](auto& p) { write_png_rgba(p, W, H); }, Format::Jpeg, PixelFormat::Rgb, 0},
        Conversion{"bilevel_bmp_to_tiff", [](auto& p) { write_bmp1(p, W, H); }, Format::Tiff, PixelFormat::Bilevel,
                   COMPRESSION_CCITTFAX4},
        Conversion{"jpeg_to_tiff", [](auto& p) { write_jpeg(p, W, H, false, 90, 300); }, Format::Tiff, PixelFormat::Rgb,
                   COMPRESSION_LZW},
        Conversion{"png_palette_to_bmp", [](auto& p) { write_png_palette(p, W, H, kPalette); }, Format::Bmp,
                   PixelFormat::Palette, 0},
        Conversion{"png_grey_to_jp2", [](auto& p) { write_png_grey(p, W, H); }, Format::Jp2, PixelFormat::Grey, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An RGBA page saved as BMP must load back as RGBA with every pixel equal, alpha included.
TEST(BmpSave, AlphaSurvivesABitmapExactly) {
  TempFolder folder;
  write_png_rgba(folder.file("a.png"), W, H);
  imaging::LoadResult loaded = Image::load(folder.file("a.png"));
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loaded.image.save(folder.file("a.bmp"), Format::Bmp));
  imaging::LoadResult back = Image::load(folder.file("a.bmp"));
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.image.pixel_format(), PixelFormat::Rgba);
  EXPECT_EQ(all_pixels(back.image), all_pixels(loaded.image));
}

TEST(JpegSave, QualitySettingChangesTheFileAndBadQualityIsRefused) {
  TempFolder folder;
  write_jpeg(folder.file("a.jpg"), 64, 64, false, 95, 0);
  imaging::LoadResult loaded = Image::load(folder.file("a.jpg"));
  ASSERT_TRUE(loaded);
  // The third argument carries the quality. At 20 the file must come out smaller than at 95 for
  // the same page.
  ASSERT_TRUE(loaded.image.save(folder.file("low.jpg"), Format::Jpeg, {20}));
  ASSERT_TRUE(loaded.image.save(folder.file("high.jpg"), Format::Jpeg, {95}));
  EXPECT_LT(std::filesystem::file_size(folder.file("low.jpg")), std::filesystem::file_size(folder.file("high.jpg")));
  // Quality 0 is refused, and the refusal leaves no file.
  const imaging::SaveResult bad = loaded.image.save(folder.file("bad.jpg"), Format::Jpeg, {0});
  EXPECT_FALSE(bad);
  EXPECT_FALSE(std::filesystem::exists(folder.file("bad.jpg")));
}

// --- failed writes ------------------------------------------------------------------

TEST(SaveFailure, UnwritableDestinationsGiveAnErrorAndLeaveNothingBehind) {
  TempFolder folder;
  write_png_rgb(folder.file("a.png"), 8, 8, 0);
  imaging::LoadResult loaded = Image::load(folder.file("a.png"));
  ASSERT_TRUE(loaded);
  std::filesystem::create_directory(folder.file("sub"));
  // Three destinations that cannot be written: a path inside a folder that does not exist, an
  // existing directory, and an empty path. Each must fail with an error containing Cannot write.
  for (const std::string& target : {folder.file("missing/a.png"), folder.file("sub"), std::string()}) {
    const imaging::SaveResult saved = loaded.image.save(target);
    EXPECT_FALSE(saved) << target;
    EXPECT_NE(saved.error.find("Cannot write"), std::string::npos) << saved.error;
  }
  // Afterwards the folder holds only what was there before and sub stays empty, so no failed save
  // leaves a temporary.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.png", "sub"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder.file("sub")));
}

TEST(SaveFailure, OtherPagesThatCannotBeReadStopTheSaveAndTheDestinationStays) {
  TempFolder folder;
  const std::string path = folder.file("letter.tif");
  write_tiff(path, {{W, H, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 150, 0},
                    {W, H, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 150, 7}});
  imaging::LoadResult loaded = Image::load(path);
  ASSERT_TRUE(loaded);
  // The file loses its second page behind the editor's back.
  write_tiff(path, {{W, H, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, 150, 0}});
  // These bytes, taken after the outside change, are what a refused save must leave.
  const std::string before = read_bytes(path);
  const imaging::SaveResult saved = loaded.image.save(path);
  EXPECT_FALSE(saved);
  // The save finds that the file no longer has the pages it was loaded with and reports it as
  // changed.
  EXPECT_NE(saved.error.find("changed"), std::string::npos) << saved.error;
  EXPECT_EQ(read_bytes(path), before);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"letter.tif"});

  // With the source file gone, even a save to a new path fails, because the other pages cannot be
  // read; no copy.tif is left either.
  std::filesystem::remove(path);
  const imaging::SaveResult gone = loaded.image.save(folder.file("copy.tif"));
  EXPECT_FALSE(gone);
  EXPECT_NE(gone.error.find("other pages"), std::string::npos) << gone.error;
  EXPECT_TRUE(folder.names().empty());
}

TEST(SaveFailure, AnEmptyImageHasNothingToSave) {
  TempFolder folder;
  // A default-constructed Image has nothing to write; saving it fails and creates no file.
  const imaging::SaveResult saved = Image().save(folder.file("a.jpg"));
  EXPECT_FALSE(saved);
  EXPECT_FALSE(std::filesystem::exists(folder.file("a.jpg")));
}

TEST(SaveReplace, AReplacedPageKeepsItsPermissions) {
  TempFolder folder;
  const std::string path = folder.file("a.png");
  write_png_rgb(path, 8, 8, 0);
  ::chmod(path.c_str(), 0640);
  imaging::LoadResult loaded = Image::load(path);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loaded.image.save(path));
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Replacing an existing file keeps its permission bits, here 0640, rather than the mode a new
  // file would get.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A new page gets the usual mode for new files, and saving it leaves the process's umask as it
// is: a file another thread makes meanwhile gets its usual mode too.
TEST(SaveReplace, ANewPageTakesTheUmaskAndLeavesItToOtherThreads) {
  TempFolder folder;
  const std::string source = folder.file("source.png");
  write_png_rgb(source, 8, 8, 0);
  imaging::LoadResult loaded = Image::load(source);
  ASSERT_TRUE(loaded);
  // Under umask 077 a file created with mode 0666 gets 0600. The old mask is put back at the end.
  const mode_t mask = ::umask(077);
  std::atomic<bool> saving{true};
  std::atomic<int> wrong_modes{0};
  // Meanwhile another thread keeps creating a file with mode 0666 and counts each one that does
  // not get 0600, which would happen if a save changed the umask even briefly.
  std::thread other([&] {
    const std::string path = folder.file("other thread");
    while (saving) {
      // O_EXCL makes the open fail while the previous file still exists; the loop just tries
      // again.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      struct stat info {};
      if (::fstat(fd, &info) == 0 && (info.st_mode & 0777) != 0600) ++wrong_modes;
      ::close(fd);
      ::unlink(path.c_str());
    }
  });
  mode_t saved_mode = 0;
  // Up to 1000 saves of a new file, stopping at the first wrong mode the other thread sees.
  for (int i = 0; i < 1000 && wrong_modes == 0; ++i) {
    const std::string path = folder.file("new.png");
    ASSERT_TRUE(loaded.image.save(path));
    struct stat info {};
    ::stat(path.c_str(), &info);
    saved_mode = info.st_mode & 0777;
    ::unlink(path.c_str());
  }
  // The flag stops the other thread and it is joined before the umask is restored, so it never
  // sees the restored mask.
  saving = false;
  other.join();
  ::umask(mask);
  EXPECT_EQ(saved_mode, 0600u);
  EXPECT_EQ(wrong_modes, 0) << "files made by another thread while pages were saved got other modes";
}

}  // namespace
