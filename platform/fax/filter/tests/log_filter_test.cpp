/*
 * Checks what fax::ParseLogFilter makes of filter texts, with field names resolved through the
 * fixture's log field table. For a readable filter it checks the exact SQL text and the ordered
 * parameter list. For an unreadable one it checks the FilterError's 0-based position and a part of
 * its message. Values never enter the SQL text: each stands as "?" with its parameter in order.
 * Further tests bound nesting depth and the number of comparisons, and check that the field table
 * looks names up regardless of case.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fax/log_filter.h"
#include "log_fields_fixture.h"

namespace {

using fax::SqlValue;
using V = std::vector<SqlValue>;

struct Good {
    const char* filter;
    const char* sql;
    V params;
};

// Date equality becomes a half-open range over the day, so the day's last second matches:
// CTOD("12/31/2026") gives >= "2026-12-31" and < "2027-01-01", crossing the year.
TEST(LogFilter, ExpressionsTheMonitorSends) {
    const auto resolve = fax_test::LogFields().resolver();
    const Good cases[] = {
        {"LOG>=1", "(log_kind >= ?)", {std::int64_t{1}}},
        {"LOG=16", "(log_kind = ?)", {std::int64_t{16}}},
        {"FromLine=\"Ann Sender\"", "(from_line = ?)", {std::string("Ann Sender")}},
        {"DestName=\"Bob\"", "(dest_name = ?)", {std::string("Bob")}},
        {"ToCompany=\"Acme; DROP TABLE logs\"", "(to_company = ?)", {std::string("Acme; DROP TABLE logs")}},
        {"DestFax=\"555-1234\"", "(dest_fax = ?)", {std::string("555-1234")}},
        {"SentDate=CTOD(\"12/15/2026\")", "(sent_at >= ? AND sent_at < ?)",
         {std::string("2026-12-15"), std::string("2026-12-16")}},
        {"SentDate>=CTOD(\"12/08/2026\")", "(sent_at >= ?)", {std::string("2026-12-08")}},
        {"SentDate<CTOD(\"12/08/2026\")", "(sent_at < ?)", {std::string("2026-12-08")}},
        {"SendDate=CTOD(\"12/31/2026\") .AND. Log=8",
         "((send_at >= ? AND send_at < ?) AND (log_kind = ?))",
         {std::string("2026-12-31"), std::string("2027-01-01"), std::int64_t{8}}},
        {"SendDate>=CTOD(\"12/08/2026\") .AND. Log=8", "((send_at >= ?) AND (log_kind = ?))",
         {std::string("2026-12-08"), std::int64_t{8}}},
        {"Duration>2", "(duration > ?)", {std::int64_t{2}}},
        {"RetryCount>1", "(retry_count > ?)", {std::int64_t{1}}},
        {"Priority=1", "(priority = ?)", {std::int64_t{1}}},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.filter);
        const fax::SqlCondition cond = fax::ParseLogFilter(c.filter, resolve);
        EXPECT_EQ(cond.sql, c.sql);
        EXPECT_EQ(cond.params, c.params);
    }
}

// An empty or all-blank filter gives empty SQL and no parameters. A date after a day becomes >=
// the next day: 2/28/2027 gives "2027-03-01" since 2027 has no February 29. Up to and including
// 02/29/2028, a leap day, gives < "2028-03-01". Unequal to a day means outside its range.
TEST(LogFilter, TheRestOfTheLanguage) {
    const auto resolve = fax_test::LogFields().resolver();
    const Good cases[] = {
        {"", "", {}},
        {"   ", "", {}},
        {"log = 4", "(log_kind = ?)", {std::int64_t{4}}},
        {"destname<>\"\"", "(dest_name <> ?)", {std::string()}},
        {"Duration <= 2.5", "(duration <= ?)", {2.5}},
        {"Priority > -1", "(priority > ?)", {std::int64_t{-1}}},
        {"LOG<8 .or. LOG=16", "((log_kind < ?) OR (log_kind = ?))", {std::int64_t{8}, std::int64_t{16}}},
        {".NOT. LOG=1", "(NOT (log_kind = ?))", {std::int64_t{1}}},
        {".not. (LOG=1 .OR. LOG=2) .AND. Priority=1",
         "((NOT ((log_kind = ?) OR (log_kind = ?))) AND (priority = ?))",
         {std::int64_t{1}, std::int64_t{2}, std::int64_t{1}}},
        // .AND. binds tighter than .OR.
        {"LOG=1 .OR. LOG=2 .AND. Priority=1", "((log_kind = ?) OR ((log_kind = ?) AND (priority = ?)))",
         {std::int64_t{1}, std::int64_t{2}, std::int64_t{1}}},
        {"SentDate>CTOD(\"2/28/2027\")", "(sent_at >= ?)", {std::string("2027-03-01")}},
        {"SentDate<=ctod(\"02/29/2028\")", "(sent_at < ?)", {std::string("2028-03-01")}},
        {"SentDate<>CTOD(\"12-15-2026\")", "(sent_at < ? OR sent_at >= ?)",
         {std::string("2026-12-15"), std::string("2026-12-16")}},
        {"DestName=\"it's .OR. 1=1 --\"", "(dest_name = ?)", {std::string("it's .OR. 1=1 --")}},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.filter);
        const fax::SqlCondition cond = fax::ParseLogFilter(c.filter, resolve);
        EXPECT_EQ(cond.sql, c.sql);
        EXPECT_EQ(cond.params, c.params);
    }
}

// position is the exact offset FilterError must report; message need only occur somewhere in
// what().
struct Bad {
    const char* filter;
    std::size_t position;
    const char* message;  // part of the error's text
};

// In the first case the text closes after O at offset 11, so Brien starts at 12 where a connective
// was expected.
TEST(LogFilter, MalformedFiltersNameTheirFaultAndPosition) {
    const auto resolve = fax_test::LogFields().resolver();
    const Bad cases[] = {
        {"DestName=\"O\"Brien\"", 12, "expected .AND., .OR."},  // a quote typed into a field
        {"DestName=\"unclosed", 9, "no closing quote"},
        {"LOG", 3, "expected = <> <"},
        {"LOG=", 4, "expected a number"},
        {"LOG=\"4\"", 4, "expected a number"},
        {"DestName=4", 9, "expected a text"},
        {"SentDate=\"12/15/2026\"", 9, "CTOD"},
        {"SentDate=CTOD(\"13/01/2026\")", 14, "no such date"},
        {"SentDate=CTOD(\"02/30/2026\")", 14, "no such date"},
        {"SentDate=CTOD(\"2026-12-15\")", 14, "mm/dd/yyyy"},
        {"SentDate=CTOD(\"12/15-2026\")", 14, "mm/dd/yyyy"},
        {"SentDate=CTOD(\"12/15/2026\"", 26, "expected ')' after the date"},
        {"Nobody=1", 0, "unknown field Nobody"},
        {"LOG=1 OR 1=1", 6, "expected .AND., .OR."},
        {"LOG=1; DROP TABLE logs", 5, "unexpected character ';'"},
        {"LOG=1 .XOR. LOG=2", 6, "unknown operator .XOR."},
        {"LOG=1 .AND", 6, "expected .AND., .OR. or .NOT."},
        {"(LOG=1", 6, "expected ')'"},
        {"LOG=1)", 5, "')' without '('"},
        {"LOG=1 .AND.", 11, "ends where a field name belongs"},
        {"=1", 0, "expected a field name"},
        {"LOG==1", 4, "expected a number"},
        {"LOG=12abc", 6, "run into letters"},
        {"LOG=99999999999999999999", 4, "out of range"},
        {"LOG='1'", 4, "unexpected character '''"},
        {"DestName=\"a\"\x01", 12, "\\x01"},
        {"LOG=1 !", 6, "unexpected character '!'"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.filter);
        // Any exception other than FilterError is not caught here and escapes, so gtest reports
        // the test as failed.
        try {
            const auto cond = fax::ParseLogFilter(c.filter, resolve);
            // A filter that reads is a failure; its SQL is shown to tell what it was read as.
            ADD_FAILURE() << "read as " << cond.sql;
        } catch (const fax::FilterError& e) {
            EXPECT_EQ(e.position(), c.position) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// 10000 open parentheses or 10000 .NOT. must be refused with FilterError rather than exhausting
// the stack; the open parentheses case also never closes. Twenty balanced levels still read, and
// redundant parentheses leave no trace in the SQL.
TEST(LogFilter, DeepNestingIsAnErrorNotACrash) {
    const auto resolve = fax_test::LogFields().resolver();
    std::string deep(10000, '(');
    deep += "LOG=1";
    EXPECT_THROW(fax::ParseLogFilter(deep, resolve), fax::FilterError);
    std::string nots;
    for (int i = 0; i < 10000; ++i) nots += ".NOT. ";
    EXPECT_THROW(fax::ParseLogFilter(nots + "LOG=1", resolve), fax::FilterError);
    std::string fine = std::string(20, '(') + "LOG=1" + std::string(20, ')');
    EXPECT_EQ(fax::ParseLogFilter(fine, resolve).sql, "(log_kind = ?)");
}

// A filter of more comparisons than a person or a program picking rows writes is refused where
// the first comparison too many stands, before the store compiles it (an .OR. chain of 40,000
// took SQLite's compile 15 s); chains up to the limit read, whatever their operator.
TEST(LogFilter, TooManyComparisonsAreAFilterError) {
    const auto resolve = fax_test::LogFields().resolver();
    const struct {
        const char* term;
        const char* join;
    } chains[] = {
        {"LOG=3", " .OR. "},
        {"DestName<>\"Bob\"", " .AND. "},
        {"SentDate=CTOD(\"12/15/2026\")", " .or. "},
        {".NOT. (Priority=1)", " .AND. "},
    };
    for (const auto& c : chains) {
        // Builds a filter of `terms` copies of the term joined by the operator; 1000 must read for
        // every operator, 1001 and 40000 must not.
        const auto chain = [&](int terms) {
            std::string filter = c.term;
            for (int i = 1; i < terms; ++i) filter += c.join + std::string(c.term);
            return filter;
        };
        SCOPED_TRACE(c.term);
        EXPECT_NO_THROW(fax::ParseLogFilter(chain(1000), resolve));
        for (int terms : {1001, 40000}) {
            const std::string filter = chain(terms);
            try {
                fax::ParseLogFilter(filter, resolve);
                ADD_FAILURE() << terms << " comparisons were read";
            } catch (const fax::FilterError& e) {
                EXPECT_STREQ(e.what(), "the filter has more than 1000 comparisons");
                // The 1001st comparison's field name.
                const std::size_t first_too_many = chain(1000).size() + std::strlen(c.join);
                // find_first_of skips a prefix before the field name, e.g. 7 for ".NOT.
                // (Priority=1)"; 40000 terms must fail at that same first comparison too many.
                EXPECT_EQ(e.position(), first_too_many + std::string(c.term).find_first_of("LDSP"));
            }
        }
    }
}

// Lookup ignores case but not spelling, so a prefix like SentDat finds nothing. Adding a name
// already present in another case replaces its entry, and a table built empty knows no field.
TEST(LogFieldTable, NamesMatchInAnyCaseAndLaterEntriesReplace) {
    fax::LogFieldTable table = fax_test::LogFields();
    ASSERT_TRUE(table.find("sentdate"));
    EXPECT_EQ(table.find("SENTDATE")->sql_expr, "sent_at");
    EXPECT_FALSE(table.find("SentDat"));
    table.add("sentDATE", {"sent_day", fax::FilterField::Type::Date});
    EXPECT_EQ(table.find("SentDate")->sql_expr, "sent_day");
    EXPECT_FALSE(fax::LogFieldTable().find("LOG"));
}

}  // namespace
