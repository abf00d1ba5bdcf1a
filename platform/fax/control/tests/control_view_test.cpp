// The log views, the query view and the selection that follows its entry.
#include <QCoreApplication>
#include <thread>

#include "control_fixture.h"

namespace {

using automation::Variant;
using fax_test::ControlTest;

// Gathers the to_name of every row the control shows now, in row order, so that each check
// compares the whole visible list at once.
std::vector<std::string> Names(const fax::FaxControl& control) {
    std::vector<std::string> names;
    for (const auto& e : control.Rows()) names.push_back(e.to_name);
    return names;
}
using Names_ = std::vector<std::string>;

// Six entries, one for each log state and two pending, with dates picked so that the date filters
// below tell them apart.
class ViewTest : public ControlTest {
protected:
    void SetUp() override {
        // Ids follow the order of Add, from 1: Ann 1, Bob 2, Cid 3, Dee 4, Eve 5, Fay 6. Later
        // tests delete and read entries by these ids.
        Add(fax::kLogPending, "Ann", "2026-12-15 09:00:00");
        Add(fax::kLogCompleted, "Bob", "2026-12-14 09:00:00");
        Add(fax::kLogFailed, "Cid", "2026-12-15 23:00:00");
        Add(fax::kLogReceived, "Dee", "2026-12-01 09:00:00");
        Add(fax::kLogPending, "Eve", "2026-12-08 00:00:00");
        Add(fax::kLogSending, "Fay", "2026-12-15 12:00:00");
        // Drains the events the setup raised, so each test's event checks see only its own.
        TakeEvents();
    }
};

TEST_F(ViewTest, EachLogViewShowsItsLog) {
    const struct {
        int16_t view;
        Names_ names;
    } cases[] = {
        {0, {"Ann", "Eve"}}, {1, {"Fay"}}, {2, {"Bob"}}, {3, {"Cid"}}, {4, {"Dee"}},
    };
    for (const auto& c : cases) {
        Put("Log", Variant(c.view));
        EXPECT_EQ(Names(*control), c.names) << c.view;
        EXPECT_EQ(Get("LogEntries").to_i4(), static_cast<int>(c.names.size()));
        EXPECT_EQ(Get("Log").to_i4(), c.view);
    }
    // View 5 is the query view, so 6 is the first value refused. A refused value raises 380 and
    // leaves Log at 4, set by the loop's last case.
    EXPECT_EQ(ErrorOf([&] { Put("Log", Variant(int16_t(6))); }), 380);
    EXPECT_EQ(ErrorOf([&] { Put("Log", Variant(int16_t(-1))); }), 380);
    EXPECT_EQ(Get("Log").to_i4(), 4);
}

// LOG compares the state numbers Pending 1, Sending 2, Completed 4, Failed 8 and Received 16.
// Field names match in any case, and rows keep their order whatever the order of the terms: the
// last case gives Bob before Eve.
TEST_F(ViewTest, QueryViewRunsTheFilter) {
    const struct {
        const char* filter;
        Names_ names;
    } cases[] = {
        {"LOG>=1", {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"}},
        {"LOG=4", {"Bob"}},
        {"SendDate=CTOD(\"12/15/2026\")", {"Ann", "Cid", "Fay"}},
        {"SendDate>=CTOD(\"12/08/2026\") .AND. Log=8", {"Cid"}},
        {"SendDate<CTOD(\"12/08/2026\")", {"Dee"}},
        {"destname=\"Eve\" .OR. DestName=\"Bob\"", {"Bob", "Eve"}},
    };
    // The filter is set before view 5 is chosen. After that, each change in the loop reruns the
    // filter while the query view shows.
    Put("LogQuery", Variant("LOG>=1"));
    Put("Log", Variant(int16_t(5)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Put("LogQuery", Variant(cases[i].filter));
        // SendDate compares the day only: 12/15 matches Ann at 09:00, Cid at 23:00 and Fay at
        // 12:00. Eve, at 00:00 on 12/08, passes ">=12/08" but fails Log=8, and is not "<12/08".
        EXPECT_EQ(Names(*control), cases[i].names) << cases[i].filter;
        EXPECT_EQ(Get("LogQuery").to_string(), cases[i].filter);
    }
    // Grid columns are fields too.
    Put("LogQuery", Variant("Comments=\"note for Dee\" .OR. LogID=1"));
    // The comment "note for Dee" picks Dee, and LogID=1 picks Ann.
    EXPECT_EQ(Names(*control), (Names_{"Ann", "Dee"}));
}

TEST_F(ViewTest, MalformedQueryIsAnErrorAndTheViewStays) {
    Put("LogQuery", Variant("LOG=4"));
    Put("Log", Variant(int16_t(5)));
    for (const char* bad : {"DestName=\"O\"Brien\"", "LOG=1; DROP TABLE logs", "Nobody=1", "LOG=1 OR 1=1"}) {
        SCOPED_TRACE(bad);
        std::string text;
        // The cases are an unclosed quote, a tail after the expression, an unknown field, and a
        // bare OR. Each raises 30001 and keeps the last good filter and its rows.
        EXPECT_EQ(ErrorOf([&] { Put("LogQuery", Variant(bad)); }, &text), 30001);
        EXPECT_NE(text.find("at position"), std::string::npos) << text;
        EXPECT_EQ(Get("LogQuery").to_string(), "LOG=4");
        EXPECT_EQ(Names(*control), Names_{"Bob"});
    }
    std::string text;
    ErrorOf([&] { Put("LogQuery", Variant("DestName=\"O\"Brien\"")); }, &text);
    // Position 13 is the B of Brien. D through the first quote fill positions 1 to 10, O is 11,
    // and the quote that closes the string is 12.
    EXPECT_NE(text.find("at position 13"), std::string::npos) << text;  // counted from 1
}

// Row members take a 0-based row of the current view. In view 0 the rows are Ann and Eve, so row 1
// is Eve, and row 2 or -1 raises 381. Files are joined with "+", and the send date shows as
// mm/dd/yyyy without its time.
TEST_F(ViewTest, RowMembersReadTheirRow) {
    Put("Log", Variant(int16_t(0)));  // Ann, Eve
    const Variant row1(int32_t(1));
    EXPECT_EQ(GetAt("LogToName", {row1}).to_string(), "Eve");
    EXPECT_EQ(GetAt("LogToCompany", {row1}).to_string(), "Eve Ltd");
    EXPECT_EQ(GetAt("LogNumber", {row1}).to_string(), "555-3");
    EXPECT_EQ(GetAt("LogComments", {row1}).to_string(), "note for Eve");
    EXPECT_EQ(GetAt("LogFiles", {row1}).to_string(), "/faxes/Eve1.fmf+/faxes/Eve2.fmf");
    EXPECT_EQ(GetAt("LogStatus", {row1}).to_string(), "Pending");
    EXPECT_EQ(GetAt("LogSendDate", {row1}).to_string(), "12/08/2026");
    EXPECT_EQ(GetAt("LogEntryID", {row1}).to_i4(), 5);
    EXPECT_EQ(ErrorOf([&] { GetAt("LogToName", {Variant(int32_t(2))}); }), 381);
    EXPECT_EQ(ErrorOf([&] { GetAt("LogToName", {Variant(int32_t(-1))}); }), 381);
}

// Both marks start at -1 and stick to entries, not positions. Rows Ann Bob Cid Dee Eve Fay:
// deleting Ann moves Dee to 2 and Eve to 3. Deleting Dee leaves row 2 selected, now Eve. Deleting
// Eve clears LogIndex. Deleting Gus, the last of Bob Cid Fay Gus, moves the selection to the new
// last row, 2.
TEST_F(ViewTest, SelectionAndCurrentRowFollowTheirEntries) {
    Put("LogQuery", Variant("LOG>=1"));
    Put("Log", Variant(int16_t(5)));  // Ann Bob Cid Dee Eve Fay
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), -1);
    EXPECT_EQ(Get("LogIndex").to_i4(), -1);
    Put("LogSelectedRow", Variant(int32_t(3)));  // Dee
    Put("LogIndex", Variant(int32_t(4)));        // Eve

    service->DeleteLogEntry(1);  // Ann goes: rows move up, the marks stay on their entries
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 2);
    EXPECT_EQ(Get("LogIndex").to_i4(), 3);
    EXPECT_EQ(GetAt("LogToName", {Variant(int32_t(2))}).to_string(), "Dee");

    // Gus takes id 7.
    Add(fax::kLogFailed, "Gus");  // a new entry at the end changes nothing
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 2);

    service->DeleteLogEntry(4);  // Dee, the selected entry, goes: the row at its place is selected
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 2);
    EXPECT_EQ(control->Rows()[2].to_name, "Eve");
    EXPECT_EQ(Get("LogIndex").to_i4(), 2);  // still on Eve

    service->DeleteLogEntry(5);  // Eve, the current entry, goes: no current row
    EXPECT_EQ(Get("LogIndex").to_i4(), -1);

    Put("LogSelectedRow", Variant(int32_t(3)));  // the last row (Gus)
    service->DeleteLogEntry(7);
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 2);  // the new last row
    EXPECT_EQ(ErrorOf([&] { Put("LogSelectedRow", Variant(int32_t(3))); }), 381);
    // A 32-bit row number is taken whole, not cut to 16 bits.
    EXPECT_EQ(ErrorOf([&] { Put("LogSelectedRow", Variant(int32_t(65536 + 1))); }), 381);
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 2);
}

TEST_F(ViewTest, DeleteLogEntryAndAction3) {
    Put("Log", Variant(int16_t(0)));  // Ann, Eve
    // The method takes a row of the current view (0, Ann), but the event names the entry's id, 1.
    // The service's DeleteLogEntry above takes ids.
    Call("DeleteLogEntry", {Variant(int32_t(0))});
    EXPECT_EQ(Names(*control), Names_{"Eve"});
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"FaxLogRemove(1)"});
    // Only Eve is left, at row 0, so row 1 raises 30002.
    EXPECT_EQ(ErrorOf([&] { Call("DeleteLogEntry", {Variant(int32_t(1))}); }), 30002);

    // Action 3 deletes the current entry; without one it is an error and nothing goes.
    EXPECT_EQ(ErrorOf([&] { Put("Action", Variant(int16_t(3))); }), 30002);
    // Action 2 is refused as a value (380), not as a missing current entry (30002).
    EXPECT_EQ(ErrorOf([&] { Put("Action", Variant(int16_t(2))); }), 380);
    Put("LogIndex", Variant(int32_t(0)));
    Put("Action", Variant(int16_t(3)));
    EXPECT_TRUE(control->Rows().empty());
    // The emptied view has no current row, so even row 0 is out of range.
    EXPECT_EQ(Get("LogIndex").to_i4(), -1);
    EXPECT_EQ(ErrorOf([&] { Put("LogIndex", Variant(int32_t(0))); }), 381);
}

TEST_F(ViewTest, NoticesFromAnotherThreadArriveOnTheWindowThread) {
    Put("Log", Variant(int16_t(3)));  // failed: Cid
    std::thread engine([&] {
        Add(fax::kLogFailed, "Hal");
        fax::DeviceStatus s;
        s.code = 2;
        service->SetStatus(0, s, 8);
    });
    // The thread's notices are queued for the window thread. They reach the control only when its
    // events are processed, and then in the order they were posted.
    engine.join();
    EXPECT_EQ(Names(*control), Names_{"Cid"});  // not yet: the notice waits for the window thread
    QCoreApplication::processEvents();
    EXPECT_EQ(Names(*control), (Names_{"Cid", "Hal"}));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"FaxLogAdd(7)", "FaxStatus(0, 2)"}));
}

TEST_F(ViewTest, ReceivedEntriesRaiseFaxReceived) {
    Add(fax::kLogReceived, "Ina");
    // Ina, a received entry, gets id 7 and raises FaxReceived after FaxLogAdd.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"FaxLogAdd(7)", "FaxReceived(7)"}));
}

}  // namespace
