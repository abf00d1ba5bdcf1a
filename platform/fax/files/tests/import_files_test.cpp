// Every kind of page file converted into one fax file, probed where the test drew its box.
#include "fax/fax_file.h"
#include "fax/import_files.h"
#include "test_files.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace fax;
using namespace fax_test;

namespace {

// One case of the parameterised import test. write creates the input under the name file; pages
// and the box bounds are what the converted output must show. rows is checked against every page,
// not only the first.
struct InputCase {
    const char* name;
    const char* file;
    std::function<void(const std::string&)> write;
    int pages;
    // Pure black pictures expect at least 0.97. Grey or coloured ones get a wider band, e.g. grey
    // 128 expects 0.4 to 0.6 black.
    double box_min, box_max; // black fraction expected inside the box
    // 11 inches at 196 lines per inch gives 2156. The A4 case's 11.69 inches gives 2291.
    int rows;                // rows of the first page at fine resolution
};

// The tests treat the default picture as a fully black box covering the same probe region as the
// grey pictures, since the same 1.1..2.9 by 1.1..1.9 inch probe expects at least 0.97 black for
// it.
const PagePicture kBlack{};
// Same page and box as the black picture but at grey 128, so the converted box should come out
// about half black.
const PagePicture kHalfGrey{8.5, 11.0, 1.0, 1.0, 3.0, 2.0, 128};
const PagePicture kDarkGrey{8.5, 11.0, 1.0, 1.0, 3.0, 2.0, 64};

// Covers each reader by extension, including upper- and mixed-case extensions. The .fmf case is a
// 204x98 TIFF whose 11 inches give 1078 rows, yet it expects 2156 fine rows, so normal-resolution
// input must come out at fine height.
std::vector<InputCase> input_cases() {
    return {
        {"G4_300dpi", "scan.tif", [](const std::string& p) { write_tiff(p, TiffKind::BilevelG4, 300, 300, {kBlack, kBlack}); }, 2, 0.97, 1.0, 2156},
        {"LzwGrey_200dpi", "grey.tif", [](const std::string& p) { write_tiff(p, TiffKind::GreyLzw, 200, 200, {kHalfGrey}); }, 1, 0.4, 0.6, 2156},
        {"TiledLzwGrey", "tiles.tiff", [](const std::string& p) { write_tiff(p, TiffKind::GreyTiledLzw, 150, 150, {kBlack}); }, 1, 0.97, 1.0, 2156},
        {"RgbDeflate_red", "colour.tif", [](const std::string& p) { write_tiff(p, TiffKind::RgbDeflate, 100, 100, {kBlack}); }, 1, 0.55, 0.85, 2156},
        {"PaletteUncompressed", "palette.tif", [](const std::string& p) { write_tiff(p, TiffKind::PaletteNone, 72, 72, {kDarkGrey}); }, 1, 0.6, 0.9, 2156},
        {"PaletteOfEightBitValues", "palette8.tif", [](const std::string& p) { write_tiff(p, TiffKind::PaletteEightBitMap, 72, 72, {kDarkGrey}); }, 1, 0.6, 0.9, 2156},
        {"FaxFileNormal_204x98", "old.fmf", [](const std::string& p) { write_tiff(p, TiffKind::BilevelG4, 204, 98, {kBlack}); }, 1, 0.97, 1.0, 2156},
        {"BmpMono", "page.bmp", [](const std::string& p) { write_bmp(p, 200, kBlack, false); }, 1, 0.97, 1.0, 2156},
        {"BmpColour_blue", "photo.bmp", [](const std::string& p) { write_bmp(p, 100, kBlack, true); }, 1, 0.8, 0.98, 2156},
        {"PcxMono_300dpi", "page.pcx", [](const std::string& p) { write_pcx(p, 300, kBlack, false); }, 1, 0.97, 1.0, 2156},
        {"Pcx256_grey", "grey.pcx", [](const std::string& p) { write_pcx(p, 100, kHalfGrey, true); }, 1, 0.4, 0.6, 2156},
        {"Dcx_three_pages", "pages.dcx", [](const std::string& p) { write_dcx(p, 200, {kBlack, kBlack, kBlack}); }, 3, 0.97, 1.0, 2156},
        {"CapitalTif", "SCAN.TIF", [](const std::string& p) { write_tiff(p, TiffKind::BilevelG4, 300, 300, {kBlack}); }, 1, 0.97, 1.0, 2156},
        {"CapitalBmp", "PAGE.BMP", [](const std::string& p) { write_bmp(p, 200, kBlack, false); }, 1, 0.97, 1.0, 2156},
        {"CapitalDcx", "PAGES.Dcx", [](const std::string& p) { write_dcx(p, 200, {kBlack}); }, 1, 0.97, 1.0, 2156},
        {"A4_width_cut_at_the_right", "a4.tif", [](const std::string& p) { write_tiff(p, TiffKind::BilevelG4, 300, 300, {PagePicture{8.27, 11.69}}); }, 1, 0.97, 1.0, 2291},
    };
}

// The fixture carries only the parameter; each test makes its own temporary folder.
class ImportKinds : public ::testing::TestWithParam<InputCase> {};

TEST_P(ImportKinds, ConvertsToFinePagesWithTheBoxInPlace) {
    const InputCase& c = GetParam();
    os_test::TempFolder dir;
    c.write(dir / c.file);
    // The second argument is a "+"-joined list of inputs; here it holds a single path.
    const ImportResult result = import_files(dir / "out.fmf", dir / c.file);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pages, c.pages);
    FaxFileReader reader(dir / "out.fmf");
    ASSERT_EQ(reader.page_count(), c.pages);
    for (int i = 0; i < c.pages; ++i) {
        const FaxPage page = reader.read_page(i);
        EXPECT_EQ(reader.info(i).resolution, Resolution::Fine);
        // One row of slack allows for rounding when the height is converted to fine lines.
        EXPECT_NEAR(page.rows(), c.rows, 1) << "page " << i;
        // The box, a margin in from its edges, and white paper well away from it.
        const double inside = black_fraction(page, kFineLines, 1.1, 1.1, 2.9, 1.9);
        EXPECT_GE(inside, c.box_min) << "page " << i;
        EXPECT_LE(inside, c.box_max) << "page " << i;
        // A large area well below and right of the box must be pure white, so any stray ink fails
        // the case.
        EXPECT_EQ(black_fraction(page, kFineLines, 4.0, 4.0, 8.0, 10.0), 0.0) << "page " << i;
        // The corner above and left of the box must also be white, which catches a box drawn too
        // far up or left.
        EXPECT_EQ(black_fraction(page, kFineLines, 0.0, 0.0, 0.9, 0.9), 0.0) << "page " << i;
    }
}

// Each instance is named by its case name, so names must be unique and use only letters, digits
// and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(EveryKind, ImportKinds, ::testing::ValuesIn(input_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// 2 TIFF pages, plus 2 text pages (the form feed splits "Hello" from "\tWorld"), plus 1 PCX page
// gives the 5 pages expected.
TEST(ImportFiles, JoinsFilesInOrderAndWritesClassFTags) {
    os_test::TempFolder dir;
    write_tiff(dir / "a.tif", TiffKind::BilevelG4, 300, 300, {kBlack, kBlack});
    os_test::write_text(dir / "b.TXT", "Hello\f\tWorld\n");
    write_pcx(dir / "c.pcx", 200, PagePicture{8.5, 5.5}, false);
    // dir / name yields a string, so the "+" literals join three full paths into one list.
    const ImportResult result = import_files(dir / "out.fmf", dir / "a.tif" + "+" + dir / "b.TXT" + "+" + dir / "c.pcx");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.pages, 5);

    // Reads the output directly with libtiff to check the Class F tags of every page directory,
    // independent of FaxFileReader.
    TIFF* tif = TIFFOpen((dir / "out.fmf").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    int page = 0;
    // The first directory is current after TIFFOpen, hence do/while; TIFFReadDirectory returns 0
    // after the last one.
    do {
        uint32_t width = 0;
        // Zeroed first because TIFFGetField leaves its outputs untouched when a tag is absent, so
        // a missing tag shows as a mismatch.
        uint16_t bits = 0, compression = 0, photometric = 0, fill = 0, unit = 0, number = 0, total = 0;
        uint32_t g3 = 0, subfile = 0;
        float xres = 0, yres = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tif, TIFFTAG_FILLORDER, &fill);
        TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &g3);
        TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &subfile);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
        TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
        TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
        // PAGENUMBER fills two values, this page's number and the total. It is asserted because
        // the checks below depend on both.
        ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_PAGENUMBER, &number, &total));
        // 1728 pixels is the fax line width; 204 by 196 dots per inch is fine resolution; page
        // numbers count from 0 and the total is 5 on each page.
        EXPECT_EQ(width, 1728u);
        EXPECT_EQ(bits, 1);
        EXPECT_EQ(compression, COMPRESSION_CCITTFAX3);
        EXPECT_TRUE(g3 & GROUP3OPT_2DENCODING);
        EXPECT_EQ(photometric, PHOTOMETRIC_MINISWHITE);
        EXPECT_EQ(fill, FILLORDER_LSB2MSB);
        EXPECT_EQ(subfile, static_cast<uint32_t>(FILETYPE_PAGE));
        EXPECT_FLOAT_EQ(xres, 204.0f);
        EXPECT_FLOAT_EQ(yres, 196.0f);
        EXPECT_EQ(unit, RESUNIT_INCH);
        EXPECT_EQ(number, page);
        EXPECT_EQ(total, 5);
        ++page;
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    EXPECT_EQ(page, 5);

    FaxFileReader reader(dir / "out.fmf");
    EXPECT_EQ(reader.read_page(4).rows(), 1078); // the half-height PCX page keeps its height
    // The text pages: ink at the top left margin, none below the few lines written.
    for (int i : {2, 3}) {
        const FaxPage text = reader.read_page(i);
        // A strip half an inch in from the top left must hold some ink from the first text line.
        EXPECT_GT(black_fraction(text, kFineLines, 0.5, 0.5, 3.0, 0.7), 0.01) << i;
        EXPECT_EQ(black_fraction(text, kFineLines, 0.0, 1.0, 8.4, 11.0), 0.0) << i;
    }
    // "\tWorld" starts at the first tab stop, 8 columns in: nothing in the first 8 columns.
    const FaxPage second = reader.read_page(3);
    // 0.5 inch margin plus 8 columns of 17 pixels at 204 dpi is 0.5 + 0.667 = 1.167 inches, less
    // 0.02 of slack.
    EXPECT_EQ(black_fraction(second, kFineLines, 0.0, 0.0, 0.5 + 8 * 17 / 204.0 - 0.02, 1.0), 0.0);
    // Nothing left behind but the result and the inputs.
    int entries = 0;
    // a.tif, b.TXT, c.pcx and out.fmf make 4 entries; any temporary file left by the import would
    // make 5.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 4);
}

// Files in the folder other than the inputs (temporary files that were left behind).
std::vector<std::string> leftovers(const std::string& folder, const std::vector<std::string>& keep) {
    // Compares bare file names, so keep holds names relative to the folder.
    std::vector<std::string> extra;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) extra.push_back(name);
    }
    return extra;
}

// One failing import. setup adds extra files to the folder before the import. inputs is split and
// each name made absolute by the test. names is the relative path the error text must contain as a
// full path.
struct BadCase {
    const char* name;
    std::function<void(const os_test::TempFolder&)> setup;
    std::string inputs;    // names in the folder, "+"-joined
    std::string output;    // name in the folder
    std::string names;     // what the error must name
};

class ImportErrors : public ::testing::TestWithParam<BadCase> {};

// The folder always holds a good TIFF and an out.fmf with known text, so a failure must leave the
// old output unchanged and create no other file.
TEST_P(ImportErrors, NameTheFileAndWriteNothing) {
    const BadCase& c = GetParam();
    os_test::TempFolder dir;
    write_tiff(dir / "good.tif", TiffKind::BilevelG4, 300, 300, {kBlack});
    os_test::write_text(dir / "out.fmf", "the old fax file");
    c.setup(dir);
    std::string inputs;
    // split_file_list drops empty entries, so the NoInputs case passes an empty list; each name
    // gets the folder prefix and "+" goes between them.
    for (const std::string& name : split_file_list(c.inputs)) inputs += (inputs.empty() ? "" : "+") + dir / name;
    const ImportResult result = import_files(dir / c.output, inputs);
    EXPECT_FALSE(result.ok);
    // The error must contain the full path of the offending file, not just its bare name.
    EXPECT_NE(result.error.find(dir / c.names), std::string::npos) << result.error;
    std::ifstream old(dir / "out.fmf");
    std::string text((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "the old fax file");
    std::vector<std::string> keep = {"good.tif", "out.fmf"};
    // Input names are kept too, so files or folders made by setup are not counted as leftovers;
    // names that were never created simply match nothing.
    for (const auto& name : split_file_list(c.inputs)) keep.push_back(name);
    EXPECT_TRUE(leftovers(dir.path(), keep).empty());
}

std::vector<BadCase> bad_cases() {
    // Used by cases that need only the good TIFF and old output already in the folder.
    auto none = [](const os_test::TempFolder&) {};
    return {
        {"Missing", none, "good.tif+gone.tif", "out.fmf", "gone.tif"},
        {"CorruptTiff", [](const auto& d) { os_test::write_text(d / "bad.tif", "II*\0garbage that is no TIFF"); }, "good.tif+bad.tif", "out.fmf", "bad.tif"},
        {"TruncatedG4", [](const auto& d) {
             write_tiff(d / "cut.tif", TiffKind::BilevelG4, 300, 300, {kBlack});
             // Half the encoded file is cut away, so the G4 page data ends early.
             std::filesystem::resize_file(d / "cut.tif", std::filesystem::file_size(d / "cut.tif") / 2);
         }, "good.tif+cut.tif", "out.fmf", "cut.tif"},
        {"TruncatedPcx", [](const auto& d) {
             write_pcx(d / "cut.pcx", 200, kBlack, false);
             // 600 bytes keeps the whole 128-byte PCX header but cuts off most of the run-length
             // coded lines.
             std::filesystem::resize_file(d / "cut.pcx", 600);
         }, "good.tif+cut.pcx", "out.fmf", "cut.pcx"},
        {"NotADcx", [](const auto& d) { os_test::write_text(d / "x.dcx", "not a dcx at all"); }, "x.dcx", "out.fmf", "x.dcx"},
        {"CorruptBmp", [](const auto& d) { os_test::write_text(d / "x.bmp", "BMxxxx"); }, "x.bmp", "out.fmf", "x.bmp"},
        {"UnknownKind", [](const auto& d) { os_test::write_text(d / "notes.doc", "words"); }, "good.tif+notes.doc", "out.fmf", "notes.doc"},
        {"FolderAsInput", [](const auto& d) { std::filesystem::create_directory(d / "sub.tif"); }, "sub.tif", "out.fmf", "sub.tif"},
        {"OutputFolderMissing", none, "good.tif", "nowhere/out.fmf", "nowhere/out.fmf"},
        {"OutputUnderAFile", none, "good.tif", "good.tif/out.fmf", "good.tif/out.fmf"},
        {"NoInputs", none, "", "out.fmf", "out.fmf"},
    };
}

// Named by case, like the import kinds above.
INSTANTIATE_TEST_SUITE_P(BadInput, ImportErrors, ::testing::ValuesIn(bad_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A fine fax file given as input, under either extension and case, must come through with exactly
// the pixels it had, here both as COPY.FMP and as first.fmf.
TEST(ImportFiles, FineFaxFilesComeThroughPixelForPixel) {
    os_test::TempFolder dir;
    write_tiff(dir / "scan.tif", TiffKind::GreyLzw, 200, 200, {kHalfGrey});
    ASSERT_TRUE(import_files(dir / "first.fmf", dir / "scan.tif").ok);
    std::filesystem::copy_file(dir / "first.fmf", dir / "COPY.FMP");
    const ImportResult again = import_files(dir / "second.fmf", dir / "COPY.FMP" + "+" + dir / "first.fmf");
    ASSERT_TRUE(again.ok) << again.error;
    FaxFileReader first(dir / "first.fmf"), second(dir / "second.fmf");
    ASSERT_EQ(second.page_count(), 2);
    const FaxPage original = first.read_page(0);
    for (int i = 0; i < 2; ++i) {
        const FaxPage copy = second.read_page(i);
        ASSERT_EQ(copy.rows(), original.rows());
        // Compares the whole page in one call, relying on rows being stored contiguously kRowBytes
        // apart from row 0.
        EXPECT_EQ(std::memcmp(copy.row(0), original.row(0), static_cast<std::size_t>(original.rows()) * kRowBytes), 0) << i;
    }
}

// A trailing "+" and a leading "++" yield no empty names, and an empty string yields an empty
// list.
TEST(FileList, SplitsOnPlusAndDropsEmptyEntries) {
    EXPECT_EQ(split_file_list("a+b+c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(split_file_list("/x/a.tif+"), (std::vector<std::string>{"/x/a.tif"}));
    EXPECT_EQ(split_file_list("++a"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(split_file_list("").empty());
}

} // namespace
