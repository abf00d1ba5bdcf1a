// The modem's AT interpreter and the checks on dial and station texts.
#include "fax/engine/dial_text.h"
#include "fax/engine/modem_commands.h"
#include "fax/engine/time_text.h"

#include <gtest/gtest.h>

namespace {

// The interpreter offers classes 0, 1 and 1.0, so the parsed reply shows class 1 only. AT+FCLASS=2
// is refused for the same reason, and ok is true exactly when the result is OK.
TEST(ModemCommandLine, AnswersLikeAClassOneModem) {
    fax::ModemCommandLine modem;
    const fax::ModemReply classes = modem.command("AT+FCLASS=?");
    EXPECT_TRUE(classes.ok);
    ASSERT_EQ(classes.lines.size(), 1u);
    EXPECT_EQ(classes.lines[0], "0,1,1.0");
    const fax::FaxClasses found = fax::fax_classes_from_reply(classes);
    EXPECT_TRUE(found.class1);
    EXPECT_FALSE(found.class2);
    EXPECT_FALSE(found.class20);

    struct Case {
        const char* command;
        const char* result;
    };
    for (const Case c : {Case{"ATZ", "OK"}, Case{"AT&F", "OK"}, Case{"ATS0=0", "OK"}, Case{"ATQ9", "ERROR"},
                         Case{"AT+FCLASS=2", "ERROR"}, Case{"AT+FCLASS=1", "OK"}}) {
        const fax::ModemReply reply = modem.command(c.command);
        EXPECT_EQ(reply.result, c.result) << c.command;
        EXPECT_EQ(reply.ok, std::string(c.result) == "OK") << c.command;
    }
}

// The function returns the index of the first character that cannot be dialled, or nothing when
// all pass. An empty number reports 0, and "55x5" reports 2. dialled_digits keeps only + and
// digits, so "+1 (555) 010-2 W" becomes "+15550102".
TEST(DialText, OnlyDialCharactersPass) {
    struct Case {
        const char* number;
        std::optional<std::size_t> bad;
    };
    for (const Case c : {Case{"555-0102", std::nullopt}, Case{"+1 (555) 010-2", std::nullopt},
                         Case{"9W5550102,,#*", std::nullopt}, Case{"T5550102p12", std::nullopt},
                         Case{"", 0}, Case{"555;ATH", 3}, Case{"555\r", 3}, Case{"55x5", 2}, Case{"555\"", 3}})
        EXPECT_EQ(fax::bad_dial_character(c.number), c.bad) << c.number;
    EXPECT_EQ(fax::dialled_digits("+1 (555) 010-2 W"), "+15550102");
}

// Ends are trimmed and control bytes are dropped, so ESC and BEL go while "[2J" stays. Both bytes
// of the UTF-8 é go too.
TEST(DialText, StationTextsBecomePlain) {
    EXPECT_EQ(fax::plain_station_text("  +1 555 0101 "), "+1 555 0101");
    EXPECT_EQ(fax::plain_station_text("AB\x1b[2JCD\x07"), "AB[2JCD");
    EXPECT_EQ(fax::plain_station_text("caf\xc3\xa9"), "caf");
    EXPECT_TRUE(fax::is_printable_line("ATZ&F1"));
    EXPECT_FALSE(fax::is_printable_line("ATZ\r"));
    EXPECT_FALSE(fax::is_printable_line("AT\x7f"));
}

// A date must be MM-DD-YYYY and a time HH:MM, each part two digits. A time with seconds is
// refused. 02-29 fails in 2027 but passes in 2028 with an empty time.
TEST(TimeText, JobDatesAndTimes) {
    const auto now = std::chrono::system_clock::now();
    const auto when = fax::parse_job_time("01-03-2027", "07:05", now);
    ASSERT_TRUE(when);
    EXPECT_EQ(fax::local_time_text(*when), "2027-01-03 07:05:00");
    EXPECT_EQ(fax::job_date_text(*when), "01-03-2027");
    EXPECT_EQ(fax::job_time_text(*when), "07:05");
    for (auto [date, time] : {std::pair{"13-01-2027", ""}, {"02-29-2027", ""}, {"1-3-2027", ""},
                              {"", "7:05"}, {"", "12:60"}, {"01-03-2027", "07:05:00"}})
        EXPECT_FALSE(fax::parse_job_time(date, time, now)) << date << " " << time;
    EXPECT_TRUE(fax::parse_job_time("02-29-2028", "", now));
}

TEST(TimeText, JobDatesEndWhereTheClockEnds) {
    // The clock's time points count nanoseconds: a date in 9999 overflowed into a moment in
    // the past (and the sanitizer stopped the engine).
    const auto now = std::chrono::system_clock::now();
    // 12-31-2261 is the last date shown to pass, and it must still lie after now.
    const auto last = fax::parse_job_time("12-31-2261", "23:59", now);
    ASSERT_TRUE(last);
    EXPECT_EQ(fax::job_date_text(*last), "12-31-2261");
    EXPECT_GT(*last, now);
    // These three dates all fall after 12-31-2261, the last date accepted above.
    for (const char* date : {"04-13-2262", "01-01-2263", "12-31-9999"})
        EXPECT_FALSE(fax::parse_job_time(date, "00:00", now)) << date;
}

} // namespace
