// The pages a call sends: cover page, files at fine resolution, banner band, resolution last.
#include "fax/banner.h"
#include "fax/cover_page.h"
#include "fax/fax_file.h"
#include "fax/fax_page_preparer.h"
#include "fax/import_files.h"
#include "fax/text_layout.h"
#include "test_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace fax;
using namespace fax_test;

namespace {

// Field map shown by the first case: %s sender, %r recipient, %t time, %d date, %c this page, %p
// page count. The sender's own "%p" stays literal, so values are not expanded again.
TEST(Banner, FieldsAreReplacedByValuesTakenLiterally) {
    const BannerValues v{"Ann %p", "Bob", "12/15/2026", "10:30", 2, 3};
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"From: %s  To: %r | %t %d |  Page %c  of %p", "From: Ann %p  To: Bob | 10:30 12/15/2026 |  Page 2  of 3"},
        {"100%% sure %x %", "100% sure %x %"},
        {"%c%p%c", "232"},
        {"", ""},
    };
    // %% gives one percent sign; an unknown %x and a lone trailing % are copied unchanged.
    for (const auto& c : cases) EXPECT_EQ(expand_banner(c.in, v), c.out) << c.in;
}

// A value holding "{sender}" is not expanded again; an unknown field name and a lone "{" stay as
// written.
TEST(CoverPage, FieldsAreInsertedLiterallyAndOtherBracesKept) {
    CoverFields f;
    f.recipient = "Bob {sender}";
    f.sender = "Ann";
    f.recipient_fax = "+1 555 0100";
    f.comments = "line one\nline two";
    f.pages = 4;
    f.date = "12/15/2026";
    const CoverPage cover("To: {recipient} ({recipient_fax})\nFrom: {sender} {unknown} {\n{pages} pages, {date}\n{comments}");
    EXPECT_EQ(cover.expand(f), "To: Bob {sender} (+1 555 0100)\nFrom: Ann {unknown} {\n4 pages, 12/15/2026\nline one\nline two");
}

// A hundred comment lines overflow one page, so rendering yields two, and the second must carry
// ink near its top.
TEST(CoverPage, LongCommentGoesOnInASecondPage) {
    CoverFields f;
    for (int i = 0; i < 100; ++i) f.comments += "comment line " + std::to_string(i) + "\n";
    const auto pages = CoverPage("{comments}").render(f);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_GT(black_fraction(pages[1], kFineLines, 0.5, 0.5, 3.0, 1.5), 0.01);
}

TEST(TextLayout, TabsFormFeedsAndLongLines) {
    // Arguments are the text, the columns per line and the lines per page.
    const auto pages = paginate_text(U"a\tb\n12345678\tc\fx\n\f", 10, 2);
    // The tab at column 8 fills the line; "c" goes on in the next line, which starts a page
    // since two lines fill one; the form feed then starts the page of "x"; the last one none.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], (std::vector<std::u32string>{U"a       b", U"12345678  "}));
    EXPECT_EQ(pages[1], (std::vector<std::u32string>{U"c"}));
    EXPECT_EQ(pages[2], (std::vector<std::u32string>{U"x"}));
    // Thirteen characters at 10 columns wrap into 10 and 3 on one page.
    const auto wrapped = paginate_text(U"abcdefghijKLM", 10, 60);
    ASSERT_EQ(wrapped.size(), 1u);
    EXPECT_EQ(wrapped[0], (std::vector<std::u32string>{U"abcdefghij", U"KLM"}));
    // Empty text still gives one blank page, and two form feeds give two pages.
    EXPECT_EQ(paginate_text(U"", 80, 60).size(), 1u);
    EXPECT_EQ(paginate_text(U"\f\f", 80, 60).size(), 2u);
}

TEST(TextLayout, Utf8DecodesAndBadBytesBecomeReplacementCharacters) {
    EXPECT_EQ(decode_utf8("a\xC3\xA9\xE2\x82\xAC"), U"a\u00E9\u20AC");
    // A byte that cannot start a sequence, and a sequence cut off at the end, each give one
    // replacement character.
    EXPECT_EQ(decode_utf8("a\xFF" "b\xC3"), U"a\uFFFDb\uFFFD");
    EXPECT_EQ(decode_utf8("\xC0\xAF"), U"\uFFFD\uFFFD"); // an overlong form
}

// Each test gets a fresh folder holding a two-page scan, a one-page letter and a cover template.
// plain.fmf is the import of scan and letter with no cover or banner, 3 pages that serve as the
// expected page bodies.
class Preparer : public ::testing::Test {
protected:
    void SetUp() override {
        // The second scan page has a black box from 5 to 7 inches across and 5 to 9 down, probed
        // later at normal resolution.
        write_tiff(dir / "scan.tif", TiffKind::BilevelG4, 300, 300, {PagePicture{}, PagePicture{8.5, 11, 5, 5, 7, 9}});
        os_test::write_text(dir / "letter.TXT", "Dear Bob,\n\tthe pages follow.\n");
        os_test::write_text(dir / "cover.pg", "FAX\nTo: {recipient}\nFrom: {sender}\nPages: {pages}\n{comments}\n");
        ASSERT_TRUE(import_files(dir / "plain.fmf", dir / "scan.tif" + "+" + dir / "letter.TXT").ok);
    }

    // The tests use 1 for fine and 0 for normal; 2 is rejected.
    PrepareRequest request(int resolution) const {
        PrepareRequest r;
        r.files = {dir / "scan.tif", dir / "letter.TXT"};
        r.cover_page = dir / "cover.pg";
        r.cover.recipient = "Bob";
        r.cover.sender = "Ann";
        r.cover.comments = "Please call back";
        r.banner = {"From: %s  To: %r | %t %d |  Page %c  of %p", "Arial", 12};
        r.sender = "Ann";
        r.recipient = "Bob";
        r.date_text = "12/15/2026";
        r.time_text = "10:30";
        r.resolution = resolution;
        r.output_path = dir / "send.fmf";
        return r;
    }

    os_test::TempFolder dir;
};

// Rows of a page below a band of the given height, compared with another page.
bool same_rows(const FaxPage& page, int from, const FaxPage& expected) {
    // Requires the page to be exactly the band taller than expected, so a wrong band height fails
    // instead of comparing shifted rows.
    if (page.rows() - from != expected.rows()) return false;
    return std::memcmp(page.row(from), expected.row(0), static_cast<std::size_t>(expected.rows()) * kRowBytes) == 0;
}

// Cover plus 2 scan pages plus 1 letter page makes 4. Every page is fine and starts with a banner
// band.
TEST_F(Preparer, CoverFirstThenTheFilesEachWithItsBannerAtFineResolution) {
    FaxPagePreparer preparer;
    const PrepareResult result = preparer.prepare(request(1));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pages, 4);
    FaxFileReader sent(dir / "send.fmf"), plain(dir / "plain.fmf");
    ASSERT_EQ(sent.page_count(), 4);
    FaxFont font("Arial", 12);
    // The band height is the height of any banner rendered in the request's font, so a
    // one-character text gives the same rows.
    const int band = render_banner("x", font).rows();
    std::vector<FaxPage> bands;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sent.info(i).resolution, Resolution::Fine);
        const FaxPage page = sent.read_page(i);
        FaxPage top(band);
        std::memcpy(top.row(0), page.row(0), static_cast<std::size_t>(band) * kRowBytes);
        // Dividing the band's rows by kFineLines turns it into inches for black_fraction.
        EXPECT_GT(black_fraction(top, kFineLines, 0, 0, 8.4, band / kFineLines), 0.01) << "banner on page " << i;
        bands.push_back(top);
        if (i > 0) {
            // Page i below its band equals plain page i-1: the band is added above the converted
            // page rather than drawn over it.
            EXPECT_TRUE(same_rows(page, band, plain.read_page(i - 1))) << "page " << i << " below its banner";
        }
    }
    // Each banner carries its own page number.
    EXPECT_NE(std::memcmp(bands[1].row(0), bands[2].row(0), static_cast<std::size_t>(band) * kRowBytes), 0);
    // The cover page: its text at the top left, below the banner.
    const FaxPage cover = sent.read_page(0);
    // 98 rows is half an inch at 196 lines per inch, so the cover's text is sought about half an
    // inch to one inch below the band.
    EXPECT_GT(black_fraction(cover, kFineLines, 0.5, (band + 98) / kFineLines, 2.0, (band + 200) / kFineLines), 0.01);
}

// Normal pages must equal to_normal_resolution of the fine bannered pages, so the halving runs
// after the banner is added.
TEST_F(Preparer, NormalResolutionIsAppliedLastToTheBanneredPages) {
    FaxPagePreparer preparer;
    ASSERT_TRUE(preparer.prepare(request(1)).ok);
    std::filesystem::rename(dir / "send.fmf", dir / "fine.fmf");
    const PrepareResult result = preparer.prepare(request(0));
    ASSERT_TRUE(result.ok) << result.error;
    FaxFileReader normal(dir / "send.fmf"), fine(dir / "fine.fmf");
    ASSERT_EQ(normal.page_count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(normal.info(i).resolution, Resolution::Normal);
        const FaxPage expected = to_normal_resolution(fine.read_page(i));
        EXPECT_TRUE(same_rows(normal.read_page(i), 0, expected)) << "page " << i;
    }
    // The next job at fine resolution is not touched by this one's.
    PrepareRequest next = request(1);
    next.output_path = dir / "next.fmf";
    ASSERT_TRUE(preparer.prepare(next).ok);
    FaxFileReader again(dir / "next.fmf");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(again.info(i).resolution, Resolution::Fine);
        EXPECT_TRUE(same_rows(again.read_page(i), 0, fine.read_page(i))) << "page " << i;
    }
    // The black box of the scan's second page, now at 98 lines per inch.
    const FaxPage box_page = normal.read_page(2);
    // Page 2 is the scan's second page; its 5..7 by 5..9 inch box is probed with a small inset at
    // normal line spacing.
    EXPECT_GT(black_fraction(box_page, kNormalLines, 5.1, 5.3, 6.9, 8.9), 0.97);
}

TEST_F(Preparer, ThinLinesSurviveTheHalvingOfRows) {
    // Four fine rows halve to two; a line drawn only in row 1 must still show in normal row 0,
    // which is built from fine rows 0 and 1.
    FaxPage fine(4);
    for (int x = 0; x < 100; ++x) fine.set_black(x, 1);
    const FaxPage normal = to_normal_resolution(fine);
    ASSERT_EQ(normal.rows(), 2);
    EXPECT_TRUE(normal.black(50, 0));
    EXPECT_FALSE(normal.black(50, 1));
}

// An empty font family turns the banner off and an empty cover path drops the cover, leaving the 3
// pages of plain.fmf unchanged.
TEST_F(Preparer, WithoutBannerFontOrCoverThePagesAreTheConvertedOnes) {
    PrepareRequest r = request(1);
    r.cover_page.clear();
    r.banner.font_family.clear();
    FaxPagePreparer preparer;
    ASSERT_TRUE(preparer.prepare(r).ok);
    FaxFileReader sent(dir / "send.fmf"), plain(dir / "plain.fmf");
    ASSERT_EQ(sent.page_count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(same_rows(sent.read_page(i), 0, plain.read_page(i)));
}

// With no files, the cover alone makes a one-page job.
TEST_F(Preparer, CoverAloneIsOnePage) {
    PrepareRequest r = request(1);
    r.files.clear();
    FaxPagePreparer preparer;
    const PrepareResult result = preparer.prepare(r);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pages, 1);
}

// Each change is applied to a fresh request. The folder must keep exactly 5 entries: scan.tif,
// letter.TXT, cover.pg, plain.fmf and broken.tif.
TEST_F(Preparer, BadRequestsNameTheirFileAndWriteNothing) {
    os_test::write_text(dir / "broken.tif", "not a tiff");
    const struct {
        const char* name;
        std::function<void(PrepareRequest&)> change;
        std::string names;
    } cases[] = {
        {"missing file", [&](PrepareRequest& r) { r.files.push_back(dir / "gone.pcx"); }, dir / "gone.pcx"},
        {"corrupt file", [&](PrepareRequest& r) { r.files.push_back(dir / "broken.tif"); }, dir / "broken.tif"},
        {"missing cover", [&](PrepareRequest& r) { r.cover_page = dir / "nocover.cpe"; }, dir / "nocover.cpe"},
        {"no pages", [&](PrepareRequest& r) { r.files.clear(); r.cover_page.clear(); }, dir / "send.fmf"},
        {"bad resolution", [&](PrepareRequest& r) { r.resolution = 2; }, dir / "send.fmf"},
        {"unwritable output", [&](PrepareRequest& r) { r.output_path = dir / "none/send.fmf"; }, dir / "none/send.fmf"},
    };
    for (const auto& c : cases) {
        PrepareRequest r = request(1);
        c.change(r);
        const PrepareResult result = FaxPagePreparer().prepare(r);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.error.find(c.names), std::string::npos) << c.name << ": " << result.error;
        EXPECT_FALSE(std::filesystem::exists(dir / "send.fmf")) << c.name;
        int entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
        EXPECT_EQ(entries, 5) << c.name << ": a temporary file was left behind";
    }
}

} // namespace
