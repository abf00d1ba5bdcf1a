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

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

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
        // One LZW strip of 12,184 rows of 100 16-bit samples: read 64 rows at a time, libtiff
        // decoded the strip from its start and cleared a buffer of its 97 MB for every band
        // (over a minute). Its 238 MB of pixels in 121 bytes of LZW are refused from its tags.
        {"TiffWithOneTallStripReadThroughRgba", "tall.fmf",
         from_corpus("fax_file_fuzz/regress-one-tall-strip-read-by-bands.fmf"), false, 0,
         "far more than its 121 bytes of coded data can hold"},
        // 148 bytes: a page of 1728 x 100,000 4-bit pixels in one Deflate strip of 26 bytes.
        // Read through the RGBA interface in bands, each band decoded the strip again: 7-12 s
        // and 600 MB to make a 98,000-row page of nothing.
        {"TallStripOfAFewBytes", "tall-grey.fmf",
         from_corpus("fax_file_fuzz/regress-tall-4-bit-strip-in-148-bytes.fmf"), false, 0,
         "far more than its 26 bytes of coded data can hold"},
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

// The tall strip above, read through libtiff's RGBA interface: every band of rows made libtiff
// allocate and clear a buffer of the whole strip's 97 MB again, some 190 times. Counted in the
// pages the process touched, which the machine's load does not change.
TEST(FoundByFuzzing, ATallStripIsDecodedOnceNotOnceABand) {
    os_test::TempFolder dir;
    std::filesystem::copy_file(kCorpus + "/fax_file_fuzz/regress-one-tall-strip-read-by-bands.fmf", dir / "tall.fmf");
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    import_files(dir / "out.fmf", dir / "tall.fmf");
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const long touched_mb = (after.ru_minflt - before.ru_minflt) * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
    EXPECT_LT(touched_mb, 2000) << "the strip was decoded again for every band";
}

// The page of the few bytes above is refused from its tags: neither its strip nor its bands are
// made. Counted in the pages the process touched, as above.
TEST(FoundByFuzzing, APageClaimingFarMoreThanItsDataIsNotDecoded) {
    os_test::TempFolder dir;
    std::filesystem::copy_file(kCorpus + "/fax_file_fuzz/regress-tall-4-bit-strip-in-148-bytes.fmf", dir / "tall.fmf");
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const ImportResult result = import_files(dir / "out.fmf", dir / "tall.fmf");
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_FALSE(result.ok);
    const long touched_mb = (after.ru_minflt - before.ru_minflt) * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
    EXPECT_LT(touched_mb, 64) << "the page was decoded";
}

// A fax page of four G4-coded rows whose length tag then claims `rows` (one strip of every row,
// as an unlimited RowsPerStrip gives).
void write_page_claiming_rows(const std::string& path, uint32_t rows) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kPageWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4);
    std::vector<std::uint8_t> row(kRowBytes, 0);
    row[10] = 0xff;
    for (uint32_t y = 0; y < 4; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
    tif = TIFFOpen(path.c_str(), "r+");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, rows);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 0xFFFFFFFFu);
    ASSERT_TRUE(TIFFRewriteDirectory(tif));
    TIFFClose(tif);
}

// A page of 3e9 rows (kept in the fax file target's corpus) was read as a page of negative
// rows (the viewer ended on the length error); five million rows took a gigabyte. A page's
// rows are bounded by its coded data; a page whose length is true reads as before.
TEST(FoundByFuzzing, FaxPagesLongerThanTheirDataCanHoldAreRefused) {
    os_test::TempFolder dir;
    std::filesystem::copy_file(kCorpus + "/fax_file_fuzz/regress-page-of-3e9-rows.fmf", dir / "found.fmf");
    write_page_claiming_rows(dir / "five-million.fmf", 5'000'000);
    for (const char* name : {"found.fmf", "five-million.fmf"}) {
        SCOPED_TRACE(name);
        try {
            FaxFileReader reader(dir / name);
            ADD_FAILURE() << "read with " << reader.info(0).rows << " rows";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(dir / name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("more than its data can hold"), std::string::npos) << e.what();
        }
    }
    write_page_claiming_rows(dir / "true.fmf", 4);
    FaxFileReader reader(dir / "true.fmf");
    const FaxPage page = reader.read_page(0);
    ASSERT_EQ(page.rows(), 4);
    EXPECT_TRUE(page.black(80, 3));
    EXPECT_FALSE(page.black(88, 3));
}

} // namespace
