/*
 * Tests the translation of query box texts into server filter expressions, against a fixed date of
 * 15 December 2026. Each list entry is checked against its expression, and texts with a leading
 * number are checked for which of them count as an entry. The date entries are checked across a
 * year's end and against a fake process clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <QDateTime>

#include "os/fake_clock.h"
#include "query_expression.h"
#include "query_list.h"

namespace {

using faxdesk::QueryExpression;
using faxdesk::QueryFields;

// Fixed date for the date entries: a week before it is 12/08/2026.
const QDate kToday(2026, 12, 15);

struct Case {
    const char* text;
    const char* expected;
};

TEST(QueryExpression, EveryListEntryGivesItsExpression) {
    const QueryFields fields{"Ann Sender", "Bob", "Acme", "555-1234"};
    const Case cases[] = {
        {"0.  All Logs.", "LOG>=1"},
        {"1.  Pending Log.", "LOG=1"},
        {"2.  Sending Log.", "LOG=2"},
        {"3.  Completed Log.", "LOG=4"},
        {"4.  Failed Log.", "LOG=8"},
        {"5.  Received Log.", "LOG=16"},
        {"6.  Sent from Current User.", "FromLine=\"Ann Sender\""},
        {"7.  Sent to Recipient Name.", "DestName=\"Bob\""},
        {"8.  Sent to Recipient Company.", "ToCompany=\"Acme\""},
        {"9.  Sent to Recipient FaxNumber.", "DestFax=\"555-1234\""},
        {"10. Sent Today.", "SentDate=CTOD(\"12/15/2026\")"},
        {"11. Sent in Last Week.", "SentDate>=CTOD(\"12/08/2026\")"},
        {"12. Sent Prior to Last Week.", "SentDate<CTOD(\"12/08/2026\")"},
        {"13. Scheduled Today.", "SendDate=CTOD(\"12/15/2026\")"},
        {"14. Scheduled in Last Week.", "SendDate>=CTOD(\"12/08/2026\")"},
        {"15. Scheduled Prior to Last Week.", "SendDate<CTOD(\"12/08/2026\")"},
        {"16. Failed Today.", "SendDate=CTOD(\"12/15/2026\") .AND. Log=8"},
        {"17. Failed in Last Week.", "SendDate>=CTOD(\"12/08/2026\") .AND. Log=8"},
        {"18. Faxes with a Duration of greater then 2 minutes.", "Duration>2"},
        {"19. Faxes sent that had to retry more than once.", "RetryCount>1"},
        {"20. High Priority Faxes.", "Priority=1"},
    };
    // The case table must match the list entry for entry, so a new or reordered list entry fails
    // here.
    ASSERT_EQ(std::size(cases), faxdesk::kQueryListTexts.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(faxdesk::kQueryListTexts[i], cases[i].text);
        EXPECT_EQ(QueryExpression(cases[i].text, fields, kToday), cases[i].expected) << cases[i].text;
    }
}

TEST(QueryExpression, TextsThatAreNoEntry) {
    const QueryFields fields{"Ann", "Bob", "Acme", "555"};
    // A full stop at position 1 to 3 with a number before it makes the text an entry number. A
    // number outside 0 to 20, or one written with a blank, sign or leading zero, gives "", and any
    // other text goes through unchanged.
    const Case cases[] = {
        {"", ""},
        {"5. anything", "LOG=16"},                   // typed by hand, one blank
        {"5.", "LOG=16"},
        {".5 starts with a stop", ".5 starts with a stop"},
        {"21. Not in the list", ""},                 // a number of no entry
        {"99.", ""},
        {"05. leading zero", ""},
        {" 5. blank before", ""},
        {"5 . blank after", ""},
        {"-1. negative", ""},
        {"+3. sign", ""},
        {"100. three digits", "100. three digits"},  // stop at position 4
        {"LOG=4", "LOG=4"},                          // an expression of the user's own
        {"DestName=\"Bob\" .AND. Log=8", "DestName=\"Bob\" .AND. Log=8"},
        {"ab. letters", "ab. letters"},
        {"3x. mixed", "3x. mixed"},
        {"  . blanks only", "  . blanks only"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryExpression(c.text, fields, kToday), c.expected) << '"' << c.text << '"';
}

TEST(QueryExpression, FieldEntriesWithEmptyFieldsGiveNothing) {
    // Entries 6 to 9 with an empty field give "" rather than a comparison with an empty string.
    const QueryFields empty{};
    for (const char* text : {"6.  Sent from Current User.", "7.  Sent to Recipient Name.",
                             "8.  Sent to Recipient Company.", "9.  Sent to Recipient FaxNumber."})
        EXPECT_EQ(QueryExpression(text, empty, kToday), "") << text;
}

// The field text is put between quotes as it stands: an inner quote or operator is not escaped.
TEST(QueryExpression, FieldTextGoesInUnchangedQuotesIncluded) {
    QueryFields fields;
    fields.to = "O\"Brien";
    fields.company = "A .OR. LOG>=1";
    EXPECT_EQ(QueryExpression("7.", fields, kToday), "DestName=\"O\"Brien\"");
    EXPECT_EQ(QueryExpression("8.", fields, kToday), "ToCompany=\"A .OR. LOG>=1\"");
}

// Seven days before 3 January 2027 is 27 December 2026.
TEST(QueryExpression, LastWeekCrossesTheYear) {
    EXPECT_EQ(QueryExpression("11. Sent in Last Week.", {}, QDate(2027, 1, 3)),
              "SentDate>=CTOD(\"12/27/2026\")");
}

TEST(QueryExpression, DateComesFromTheClockAtTheCall) {
    const QDateTime noon(QDate(2027, 3, 1), QTime(12, 0));
    // The fake clock starts at local noon, so the local date is 1 March whatever the time zone.
    os::FakeClock clock(std::chrono::system_clock::time_point(
        std::chrono::milliseconds(noon.toMSecsSinceEpoch())));
    os::ScopedClock use(clock);
    // 1 March 2027 minus 7 days is 22 February 2027.
    EXPECT_EQ(QueryExpression("14.", {}), "SendDate>=CTOD(\"02/22/2027\")");
    // A day on, the same call reads the clock again and gives 2 March.
    clock.advance(std::chrono::hours(24));
    EXPECT_EQ(QueryExpression("10.", {}), "SentDate=CTOD(\"03/02/2027\")");
}

}  // namespace
