// Damaged bitmaps given to the converter: a file cut anywhere, converted in a process that has
// just converted another picture, is refused naming it, and nothing is written; a whole one
// after the same picture comes out clean, nothing of the first left in it.
#include "fax/fax_file.h"
#include "fax/import_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace fax;

namespace {

// A 24-bit bitmap of one grey, bottom row first, at 200 dpi.
std::string bitmap(int width, int height, unsigned char grey) {
    const int stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t data = static_cast<std::uint32_t>(stride) * height;
    std::string b;
    const auto u16 = [&](unsigned v) { b += static_cast<char>(v & 0xFF), b += static_cast<char>(v >> 8 & 0xFF); };
    const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b += "BM";
    u32(54 + data), u32(0), u32(54);
    u32(40), u32(static_cast<std::uint32_t>(width)), u32(static_cast<std::uint32_t>(height)), u16(1), u16(24);
    u32(0), u32(data), u32(7874), u32(7874), u32(0), u32(0);
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < width * 3; ++x) row[static_cast<std::size_t>(x)] = static_cast<char>(grey);
    for (int y = 0; y < height; ++y) b += row;
    return b;
}

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Black pixels of every page of a fax file.
long black_pixels(const std::string& path) {
    FaxFileReader reader(path);
    long black = 0;
    for (int p = 0; p < reader.page_count(); ++p) {
        const FaxPage page = reader.read_page(p);
        for (int y = 0; y < page.rows(); ++y)
            for (int x = 0; x < kPageWidth; ++x) black += page.black(x, y);
    }
    return black;
}

struct Cut {
    const char* name;
    int width, height;
    std::size_t keep; // bytes of the file kept
};

class DamagedBmp : public ::testing::TestWithParam<Cut> {};

TEST_P(DamagedBmp, IsRefusedAfterAnotherPictureAndNothingIsWritten) {
    const Cut& c = GetParam();
    os_test::TempFolder dir;
    // A dark picture first, so that what it leaves in the process's memory would show.
    write_file(dir / "dark.bmp", bitmap(64, 64, 0));
    const ImportResult dark = import_files(dir / "dark.fmf", dir / "dark.bmp");
    ASSERT_TRUE(dark.ok) << dark.error;
    ASSERT_GT(black_pixels(dir / "dark.fmf"), 0);

    const std::string whole = bitmap(c.width, c.height, 255);
    ASSERT_LT(c.keep, whole.size());
    write_file(dir / "cut.bmp", whole.substr(0, c.keep));
    write_file(dir / "out.fmf", "the old fax file");
    const ImportResult result = import_files(dir / "out.fmf", dir / "cut.bmp");
    EXPECT_FALSE(result.ok) << "converted as if whole";
    EXPECT_NE(result.error.find(dir / "cut.bmp"), std::string::npos) << result.error;
    std::ifstream old(dir / "out.fmf");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()), "the old fax file");
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "dark.bmp" || name == "dark.fmf" || name == "cut.bmp" || name == "out.fmf") << name;
    }
}

// Rows of 150 pixels take 452 bytes; the pixels start at byte 54.
INSTANTIATE_TEST_SUITE_P(CutAt, DamagedBmp,
                         ::testing::Values(Cut{"TheFileHeader", 150, 150, 10}, Cut{"TheInfoHeader", 150, 150, 40},
                                           Cut{"BeforeThePixels", 150, 150, 54},
                                           Cut{"AfterTheFirstRow", 150, 150, 54 + 452},
                                           Cut{"InTheMiddleOfARow", 150, 150, 54 + 452 * 75 + 100},
                                           Cut{"OneByteShort", 150, 150, 54 + 452 * 150 - 1},
                                           Cut{"ATenthOf800x600", 800, 600, (54 + 2400 * 600) / 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedBmp, AWholeWhitePictureAfterADarkOneIsWhite) {
    os_test::TempFolder dir;
    write_file(dir / "dark.bmp", bitmap(64, 64, 0));
    ASSERT_TRUE(import_files(dir / "dark.fmf", dir / "dark.bmp").ok);
    write_file(dir / "white.bmp", bitmap(150, 150, 255));
    const ImportResult result = import_files(dir / "white.fmf", dir / "white.bmp");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(black_pixels(dir / "white.fmf"), 0);
}

} // namespace
