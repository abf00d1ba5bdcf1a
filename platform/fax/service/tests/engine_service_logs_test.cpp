// The log views, filters and deletes of the control over the engine's real store, after real
// calls: a completed and a received fax, a failed one and one still waiting for its time.
#include <filesystem>

#include "service_fixture.h"

namespace fax_test {
namespace {

class LogsTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        TwoDevices();
        page = WritePages("page.fmf", 1, fax::Resolution::Fine, 300);
        Send("Ann Lee", "555-0102", "");                     // completed, and received on port 2
        Send("Carl O'Brien", "555-0199", "");               // no such line: failed
        Send("Dora Diaz", "555-0102", "12-24-2026");        // pending until Christmas eve
        Settle();
    }
    void Send(const std::string& name, const std::string& number, const std::string& date) {
        Put("FaxName", name);
        Put("FaxNumber", number);
        Put("FaxFiles", page);
        Put("FaxDate", date);
        Put("FaxTime", std::string(date.empty() ? "" : "09:30"));
        Call("SendFax");
    }
    std::string page;
};

TEST_F(LogsTest, EachViewShowsItsLogAndQueriesRunOnTheStore) {
    EXPECT_EQ(Entries(0), 1);
    EXPECT_EQ(Entries(1), 0);
    EXPECT_EQ(Entries(2), 1);
    EXPECT_EQ(Entries(3), 1);
    EXPECT_EQ(Entries(4), 1);
    Put("Log", std::int16_t(3));
    EXPECT_EQ(GetAt("LogToName", {std::int32_t{0}}).to_string(), "Carl O'Brien");

    struct Case {
        const char* filter;
        int entries;  // -1: refused with 30001
    };
    const Case cases[] = {
        {"DestName=\"Ann Lee\" .AND. LOG=4", 1},
        {"LOG=4 .OR. LOG=8", 2},
        {".NOT. LOG=16", 3},
        {"DestName=\"Carl O'Brien\"", 1},         // a quote in a value is only a character
        {"DestName=\"x\" .OR. 1=1", -1},
        {"DestFax=\"555-0102\" .AND. SendDate >= CTOD(\"12/20/2026\")", 1},
        {"Pages >= 1 .AND. (LOG = 4 .OR. LOG = 16)", 2},
        {"sendtime = \"09:30\"", 1},
        {"DestName=", -1},
        {"DestName=\"Ann\" .AND.", -1},
        {"Speaker=1", -1},
    };
    Put("LogQuery", std::string("LOG=1"));
    Put("Log", std::int16_t(5));
    for (const Case& c : cases) {
        std::string text;
        const int error = ErrorOf([&] { Put("LogQuery", std::string(c.filter)); }, &text);
        if (c.entries < 0) {
            EXPECT_EQ(error, 30001) << c.filter;
            EXPECT_EQ(Get("LogQuery").to_string(), "LOG=1") << c.filter << ": the query stays";
            EXPECT_EQ(Get("LogEntries").to_i4(), 1) << c.filter << ": the view stays";
            Put("LogQuery", std::string("LOG=1"));
        } else {
            EXPECT_EQ(error, 0) << c.filter << ": " << text;
            EXPECT_EQ(Get("LogEntries").to_i4(), c.entries) << c.filter;
            Put("LogQuery", std::string("LOG=1"));
        }
    }
}

TEST_F(LogsTest, DeletesRemoveEntriesAndNoFile) {
    Put("Log", std::int16_t(4));
    const std::string received = GetAt("LogFiles", {std::int32_t{0}}).to_string();
    Put("Log", std::int16_t(2));
    const std::string sent_file = engine().log_entry(GetAt("LogEntryID", {std::int32_t{0}}).to_i4())->fax_file;

    // DeleteLogEntry by row on the pending view: the job goes with its entry.
    Put("Log", std::int16_t(0));
    const std::int32_t pending = GetAt("LogEntryID", {std::int32_t{0}}).to_i4();
    TakeEvents();
    Call("DeleteLogEntry", {std::int32_t{0}});
    Settle();
    EXPECT_EQ(Entries(0), 0);
    EXPECT_FALSE(engine().log_entry(pending));
    EXPECT_NE(std::find(events.begin(), events.end(), "FaxLogRemove(" + std::to_string(pending) + ")"), events.end())
        << ::testing::PrintToString(events);

    // Action 3 deletes the entry at LogIndex: the received one.
    Put("Log", std::int16_t(4));
    Put("LogIndex", std::int32_t{0});
    Put("Action", std::int16_t(3));
    Settle();
    EXPECT_EQ(Entries(4), 0);
    EXPECT_EQ(Get("LogIndex").to_i4(), -1);
    std::string text;
    EXPECT_EQ(ErrorOf([&] { Put("Action", std::int16_t(3)); }, &text), 30002) << text;
    EXPECT_EQ(ErrorOf([&] { Call("DeleteLogEntry", {std::int32_t{5}}); }), 30002);

    // The source page, the received fax and the sent pages are all still there.
    EXPECT_TRUE(std::filesystem::exists(page));
    EXPECT_TRUE(std::filesystem::exists(received)) << received;
    if (!sent_file.empty()) { EXPECT_TRUE(std::filesystem::exists(sent_file)) << sent_file; }
    // Christmas eve comes: nothing is sent, the deleted job went with its entry.
    clock.advance(std::chrono::hours(24 * 10));
    Settle();
    EXPECT_EQ(Entries(2), 1);
}

}  // namespace
}  // namespace fax_test
