// The send form's date and time texts in the system's formats, and their reading back into the
// fax control's "mm-dd-yyyy" and "hh:mm".
#include "send_date_time.h"

#include <gtest/gtest.h>

#include "os/clock.h"
#include "ui/locale.h"

namespace {

ui::Locale locale_named(const char* name) {
    const auto locale = ui::Locale::FromName(name);
    if (!locale) throw std::runtime_error(std::string("no locale ") + name);
    return *locale;
}

TEST(SendDateTime, TheFormsOwnTextsReadBack) {
    // The time the form showed in Albanian, Japanese and Korean could not be read at Send:
    // the marker was compared with its blank, and the unit signs were taken for a marker.
    // Taiwanese Chinese keeps a letter "B" of Qt's picture as text, which the rest of the time
    // holds lower-cased.
    for (const char* name : {"en_US", "de_DE", "sq_AL", "ja_JP", "ko_KR", "zh_CN", "zh_TW", "es_ES", "el_GR", "fr_CA", "ar_EG"}) {
        const ui::Locale locale = locale_named(name);
        for (const auto& [hour, minute, time] : {std::tuple{22, 13, "22:13"}, {9, 5, "09:05"}, {0, 30, "00:30"}, {12, 0, "12:00"}}) {
            const auto when = os::local_time_point(2026, 12, 15, hour, minute, 20);
            EXPECT_EQ(faxdesk::FaxTimeOf(faxdesk::TimeText(when, locale), locale), time)
                << name << " " << faxdesk::TimeText(when, locale);
            EXPECT_EQ(faxdesk::FaxDateOf(faxdesk::ShortDateText(when, locale), locale), "12-15-2026")
                << name << " " << faxdesk::ShortDateText(when, locale);
        }
    }
}

TEST(SendDateTime, TypedDates) {
    struct Case {
        const char* locale;
        const char* text;
        const char* date;  // nullptr: no date
    };
    for (const Case& c : {Case{"en_US", "12/31/2026", "12-31-2026"}, {"en_US", "2/29/2028", "02-29-2028"},
                          {"en_US", "2/29/2027", nullptr}, {"en_US", "1/1/29", "01-01-2029"}, {"en_US", "1/1/30", "01-01-1930"},
                          {"de_DE", "31.12.26", "12-31-2026"}, {"ko_KR", "2026. 12. 31.", "12-31-2026"},
                          // A day or month past a byte wrapped around and passed as a real one.
                          {"en_US", "12/9999/2026", nullptr}, {"en_US", "257/1/2026", nullptr},
                          {"en_US", "1/271/2026", nullptr}, {"en_US", "12/31/206", nullptr}, {"en_US", "12 31", nullptr}}) {
        const auto date = faxdesk::FaxDateOf(c.text, locale_named(c.locale));
        if (c.date)
            EXPECT_EQ(date, c.date) << c.locale << " " << c.text;
        else
            EXPECT_FALSE(date) << c.locale << " " << c.text << " gave " << date.value_or("");
    }
}

TEST(SendDateTime, TypedTimes) {
    struct Case {
        const char* locale;
        const char* text;
        const char* time;  // nullptr: no time
    };
    for (const Case& c : {Case{"en_US", "10:13 PM", "22:13"}, {"en_US", "10:13 p.m.", "22:13"}, {"en_US", "7:05", "07:05"},
                          {"en_US", "13:00 PM", nullptr}, {"en_US", "10:13 XM", nullptr}, {"en_US", "24:00", nullptr},
                          {"sq_AL", "10:13 e pasdites", "22:13"}, {"sq_AL", "10:13 e paradites", "10:13"},
                          {"ja_JP", "22時13分", "22:13"}, {"ja_JP", "午後10:13", "22:13"},
                          {"ko_KR", "오후 10시 13분", "22:13"}, {"ko_KR", "오전 12시 5분", "00:05"},
                          {"es_ES", "10:13 p. m.", "22:13"}}) {
        const auto time = faxdesk::FaxTimeOf(c.text, locale_named(c.locale));
        if (c.time)
            EXPECT_EQ(time, c.time) << c.locale << " " << c.text;
        else
            EXPECT_FALSE(time) << c.locale << " " << c.text;
    }
}

}  // namespace
