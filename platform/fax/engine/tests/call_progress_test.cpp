// A call is limited by its progress, not by its length: a call whose pages keep ending goes on
// for as long as they come, also past an hour of line time; one in which no page ends for the
// allowed time is hung up and keeps the pages that came before.
#include "engine_fixture.h"
#include "fax/engine/fax_call.h"

#include <cstdio>
#include <filesystem>

namespace fax_test {
namespace {

// A page of `rows` fine rows dense with short runs: every row codes to many bits, so each page
// takes long on the line.
Page dense_page(int number, int rows) {
    Page page(rows, std::vector<bool>(1728, false));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 1728; ++x) page[y][x] = ((x + y * 3 + number) % 5 == 0) || ((x / 3 + y) % 7 == 0);
    return page;
}

fax::CallOutcome run_call(const fax::CallSetup& setup) {
    fax::FaxCall call(setup);
    while (call.step(50)) {
    }
    return call.finish();
}

TEST(CallProgress, APageThatDoesNotEndInTheAllowedTimeHangsUpTheCall) {
    os_test::TempFolder folder;
    // Two short pages and then a long one; the long one takes longer than allowed.
    write_pages(folder / "pages.tif", {test_page(0, 200), test_page(1, 200), dense_page(2, 2200)}, 196);
    fax::CallSetup setup;
    setup.send_file = folder / "pages.tif";
    setup.receive_file = folder / "in.tif";
    setup.longest_page_seconds = 30;
    const fax::CallOutcome out = run_call(setup);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.reason, "No page ended in 30 seconds of the call");
    EXPECT_EQ(out.progress.pages_received, 2);
    EXPECT_EQ(read_pages(folder / "in.tif").size(), 2u);
    // Cut once the long page had been under way that long, not before.
    EXPECT_GE(out.progress.samples - out.progress.progress_samples, 30L * fax::Call::kSampleRate);
}

TEST(CallProgress, ACallWhosePagesKeepEndingGoesOnPastTheAllowedTime) {
    os_test::TempFolder folder;
    std::vector<Page> pages;
    for (int p = 0; p < 8; ++p) pages.push_back(test_page(p, 600));
    write_pages(folder / "pages.tif", pages, 196);
    fax::CallSetup setup;
    setup.send_file = folder / "pages.tif";
    setup.receive_file = folder / "in.tif";
    setup.longest_page_seconds = 30;
    const fax::CallOutcome out = run_call(setup);
    EXPECT_TRUE(out.completed) << out.reason;
    EXPECT_GT(out.progress.samples, 2 * 30L * fax::Call::kSampleRate) << "the call was not longer than one limit";
    EXPECT_EQ(read_pages(folder / "in.tif").size(), 8u);
}

// The engine's own limit: a fax of more than an hour of line time is sent whole (it was hung
// up after an hour and tried again from its first page, and never got through).
TEST_F(EngineTest, AFaxLongerThanAnHourIsSentWhole) {
    std::vector<Page> pages;
    // Some six minutes of line time a page.
    for (int p = 0; p < 12; ++p) pages.push_back(dense_page(p, 1100));
    const std::string file = folder / "long.tif";
    write_pages(file, pages, 196);
    fax::FaxJob job = job_to("555-0102", {file});
    job.retries = 2;
    const auto id = engine->send_fax(job);
    ASSERT_TRUE(engine->wait_until_idle(std::chrono::minutes(5)));
    const fax::LogEntry sent = entry(id);
    EXPECT_EQ(sent.state, fax::LogState::Completed) << sent.result;
    EXPECT_EQ(sent.pages_done, 12);
    EXPECT_EQ(sent.retry_count, 0);
    EXPECT_GT(sent.duration_seconds, 3600);
    const auto in = received();
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].result, "OK");
    const auto arrived = read_pages(in[0].files.at(0));
    ASSERT_EQ(arrived.size(), 12u);
    for (int p : {0, 6, 11}) EXPECT_EQ(differing_pixels(pages[p], arrived[p]), 0) << "page " << p + 1;
    std::printf("[ figures ] a fax of %d pages: %d s of line time\n", sent.pages, sent.duration_seconds);
}

} // namespace
} // namespace fax_test
