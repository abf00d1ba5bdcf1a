// Real faxes through the control: port 1 calls port 2 over T.30 audio, with a cover page and a
// banner; the pages that arrive equal the sent ones below the banner, the statuses come in order.
#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "service_fixture.h"

namespace fax_test {
namespace {

struct SendCase {
    const char* name;
    fax::Resolution resolution;
    int rows;
};

class SendTest : public ServiceTest, public ::testing::WithParamInterface<SendCase> {};

// The position of each wanted status in the events, in order; -1 where one is missing.
bool InOrder(const std::vector<std::string>& events, const std::vector<std::string>& wanted) {
    auto at = events.begin();
    for (const auto& w : wanted) {
        at = std::find(at, events.end(), w);
        if (at == events.end()) return false;
        ++at;
    }
    return true;
}

TEST_P(SendTest, ReceivedPagesEqualSentOnesBelowTheBanner) {
    const SendCase c = GetParam();
    TwoDevices();
    const std::string pages = WritePages("pages.fmf", 2, c.resolution, c.rows);
    const std::string cover = WriteText("cover.pg", "FAX\nTo: {recipient} ({recipient_company})\nFrom: {sender}\n"
                                                    "Pages: {pages}\n{comments}\n");
    Put("UserName", std::string("Ann Sender"));
    Put("FaxName", std::string("Bob Baker"));
    Put("FaxCompany", std::string("Acme"));
    Put("FaxNumber", std::string("555-0102"));
    Put("FaxFiles", pages);
    Put("FaxCoverPage", cover);
    Put("FaxComments", std::string("Order 1142"));
    Put("FaxBanner", std::string("%s to %r page %c of %p"));
    Put("FaxResolution", std::int16_t(static_cast<int>(c.resolution)));
    Call("SendFax");

    const std::clock_t cpu = std::clock();
    Settle();
    const double cpu_seconds = double(std::clock() - cpu) / CLOCKS_PER_SEC;

    EXPECT_EQ(Entries(0), 0);
    ASSERT_EQ(Entries(2), 1);  // completed
    ASSERT_EQ(Entries(4), 1);  // received, the view the rows below are read from
    const std::string received = GetAt("LogFiles", {std::int32_t{0}}).to_string();
    fax::FaxFileReader reader(received);
    ASSERT_EQ(reader.page_count(), 3);  // the cover page and the two pages
    const fax::FaxPage cover_page = reader.read_page(0);
    EXPECT_GT(BlackPixels(cover_page, 0, cover_page.rows()), 500) << "the cover page has its text";
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(reader.info(p + 1).resolution, c.resolution);
        const fax::FaxPage got = reader.read_page(p + 1);
        const fax::FaxPage sent = PatternPage(p, c.rows);
        const int band = got.rows() - sent.rows();
        ASSERT_GT(band, 0) << "page " << p + 1 << " has a banner band above it";
        EXPECT_GT(BlackPixels(got, 0, band), 100) << "the banner is drawn";
        int differing = 0;
        for (int y = 0; y < sent.rows(); ++y)
            differing += !std::equal(sent.row(y), sent.row(y) + fax::kRowBytes, got.row(band + y));
        EXPECT_EQ(differing, 0) << "rows differing on page " << p + 1;
    }

    // Sender: 2 Initializing Modem ... 9 Fax Sent, 16 Port Closed; receiver: 21 Answering ... 10, 16.
    EXPECT_TRUE(InOrder(events, {"FaxStatus(0, 2)", "FaxStatus(0, 3)", "FaxStatus(0, 4)", "FaxStatus(0, 5)",
                                 "FaxStatus(0, 6)", "FaxStatus(0, 9)", "FaxStatus(0, 16)"}))
        << ::testing::PrintToString(events);
    EXPECT_TRUE(InOrder(events, {"FaxStatus(1, 21)", "FaxStatus(1, 7)", "FaxStatus(1, 8)", "FaxStatus(1, 10)",
                                 "FaxStatus(1, 16)"}))
        << ::testing::PrintToString(events);
    const std::string received_event = "FaxReceived(" + GetAt("LogEntryID", {std::int32_t{0}}).to_string() + ")";
    EXPECT_NE(std::find(events.begin(), events.end(), received_event), events.end()) << ::testing::PrintToString(events);

    Put("Log", std::int16_t(2));
    const auto sent = engine().log_entry(GetAt("LogEntryID", {std::int32_t{0}}).to_i4());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pages, 3);
    std::printf("[ figures ] %s: %d s of line time in %.3f s of CPU\n", c.name, sent->duration_seconds, cpu_seconds);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SendTest,
                         ::testing::Values(SendCase{"Fine", fax::Resolution::Fine, 800},
                                           SendCase{"Low", fax::Resolution::Normal, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

// A named pipe given as a fax file or as the cover page: SendFax answers with the engine's error
// at once and queues nothing; the window thread never waits on the pipe for a writer.
// The monitor's wait: it returns once the call has ended, with every notice of the call given to
// the service's sinks already; the engine's service plays nothing by hand.
TEST_F(ServiceTest, WaitUntilIdleReturnsWithTheCallsNoticesGiven) {
    EXPECT_EQ(service->Scripting(), nullptr);
    TwoDevices();
    std::mutex mutex;
    std::vector<fax::ServiceNotice> notices;
    const int sink = service->Subscribe([&](const fax::ServiceNotice& n) {
        std::lock_guard lock(mutex);
        notices.push_back(n);
    });
    fax::service::FaxJob job;
    job.number = "555-0102";
    job.files = {WriteText("page.txt", "A page\n")};
    service->SendFax(job);
    ASSERT_EQ(service->WaitUntilIdle(std::chrono::seconds(60)), fax::CallsWait::Idle);
    std::vector<fax::service::LogEntry> received = service->Logs({});
    std::erase_if(received, [](const fax::service::LogEntry& e) { return e.kind != fax::kLogReceived; });
    ASSERT_EQ(received.size(), 1u);
    std::lock_guard lock(mutex);
    const auto added = std::find_if(notices.begin(), notices.end(), [&](const fax::ServiceNotice& n) {
        return n.kind == fax::ServiceNotice::Kind::LogsChanged &&
               std::find(n.added.begin(), n.added.end(), received[0].id) != n.added.end();
    });
    EXPECT_NE(added, notices.end());
    // The last status of each device: the port closed after the call.
    for (int device : {0, 1}) {
        const auto last = std::find_if(notices.rbegin(), notices.rend(), [&](const fax::ServiceNotice& n) {
            return n.kind == fax::ServiceNotice::Kind::Status && n.device == device;
        });
        ASSERT_NE(last, notices.rend()) << device;
        EXPECT_EQ(last->status, 16) << device;
    }
    service->Unsubscribe(sink);
}

TEST_F(ServiceTest, SendFaxWithANamedPipeIsAnErrorAtOnce) {
    TwoDevices();
    const std::string pages = WritePages("pages.fmf", 1, fax::Resolution::Fine, 200);
    for (const char* member : {"FaxFiles", "FaxCoverPage"}) {
        SCOPED_TRACE(member);
        const std::string pipe = folder + "/" + member + ".fifo";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        Put("FaxNumber", std::string("555-0102"));
        Put("FaxFiles", std::string(member) == std::string("FaxFiles") ? pipe : pages);
        Put("FaxCoverPage", std::string(member) == std::string("FaxCoverPage") ? pipe : std::string());
        std::atomic<bool> done{false}, released{false};
        std::thread watchdog([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done) return;
            // A writer that comes and goes lets a reader waiting on the pipe go on.
            released = true;
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        std::string text;
        const int error = ErrorOf([&] { Call("SendFax"); }, &text);
        done = true;
        watchdog.join();
        EXPECT_FALSE(released) << "SendFax waited on the pipe";
        EXPECT_NE(error, 0);
        EXPECT_NE(text.find(pipe + " cannot be read: it is not a regular file"), std::string::npos) << text;
    }
    Settle();
    EXPECT_TRUE(engine().logs({}).empty());
}

}  // namespace
}  // namespace fax_test
