// Inputs with which the fuzz targets found faults (kept in fuzz/corpus/ beside the targets), and
// files the test writes with the same faults, converted as an import converts them: a damaged
// file is refused naming it, with nothing written; a file that carries only odd values comes
// through as pages of a sane size.
#include "fax/fax_file.h"
#include "fax/import_files.h"
#include "test_files.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <functional>

using namespace fax;
using namespace fax_test;

namespace {

const std::string kCorpus = CORV_FAX_FUZZ_CORPUS;

// A G4 page of 8.5 x 11 inches at 200 dpi whose resolution tags are then set to the values.
void write_page_with_resolution(const std::string& path, float xres, float yres) {
    write_tiff(path, TiffKind::BilevelG4, 200, 200, {PagePicture{}});
    TIFF* tif = TIFFOpen(path.c_str(), "r+");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, xres);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, yres);
    ASSERT_TRUE(TIFFRewriteDirectory(tif));
    TIFFClose(tif);
}

struct FoundCase {
    const char* name;
    std::string file;                                  // name in the test's folder
    std::function<void(const std::string&)> write;     // puts the input there
    bool ok;
    int rows;           // of the one page made, when ok
    const char* says;   // part of the error, when not
};

std::function<void(const std::string&)> from_corpus(const std::string& name) {
    return [name](const std::string& path) { std::filesystem::copy_file(kCorpus + "/" + name, path); };
}

std::vector<FoundCase> found_cases() {
    return {
        // 24-bit PCX whose header gives lines of 32 bytes for a page 236 pixels wide: each
        // colour plane was read 236 bytes far, past the line.
        {"PcxRgbLinesShorterThanTheWidth", "short-lines.pcx",
         from_corpus("fax_pcx_fuzz/regress-rgb-lines-shorter-than-width.pcx"), false, 0, "has no usable size"},
        // A fax page of 10 rows at 2.4e-5 lines per inch: it was scaled to 82 million rows.
        {"FaxFileWithYResolutionNearZero", "tiny-yres.fmf",
         from_corpus("fax_file_fuzz/regress-yres-near-zero.fmf"), true, 10, ""},
        // 2001 samples of 16 bits a pixel, 16424 pixels wide, in one strip: libtiff allocated
        // 5 GB for it.
        {"TiffWithThousandsOfSamplesAPixel", "samples.fmf",
         from_corpus("fax_file_fuzz/regress-2001-samples-a-pixel.fmf"), false, 0, "page 1"},
        // The resolution faults on a whole page: taken as 200 dpi, the page's 11 inches are 2156 rows.
        {"ScanWithResolutionTagsNearZero", "tiny.tif",
         [](const std::string& p) { write_page_with_resolution(p, 1e-5f, 1e-5f); }, true, 2156, ""},
        {"ScanWithResolutionTagsHuge", "huge.tif",
         [](const std::string& p) { write_page_with_resolution(p, 1e30f, 1e30f); }, true, 2156, ""},
    };
}

class FoundByFuzzing : public ::testing::TestWithParam<FoundCase> {};

TEST_P(FoundByFuzzing, ImportsSanePagesOrNamesTheFile) {
    const FoundCase& c = GetParam();
    os_test::TempFolder dir;
    c.write(dir / c.file);
    const ImportResult result = import_files(dir / "out.fmf", dir / c.file);
    if (!c.ok) {
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(dir / c.file), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.fmf"));
        return;
    }
    ASSERT_TRUE(result.ok) << result.error;
    FaxFileReader out(dir / "out.fmf");
    ASSERT_EQ(out.page_count(), 1);
    EXPECT_EQ(out.info(0).rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Inputs, FoundByFuzzing, ::testing::ValuesIn(found_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
