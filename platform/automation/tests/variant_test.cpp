/*
 * Tests the automation value layer. A table-driven suite runs Variant::converted on each row's
 * input and target type, then checks either the result's type and value or the number of the Error
 * thrown. Other tests cover by-reference variants, the day-count arithmetic of dates, parsing and
 * formatting dates by locale, and the literal text read and written by format_literal,
 * parse_literal and split_words. Counter and NoDefault are minimal dispatch objects used to coerce
 * objects through member 0.
 */
#include <cmath>
#include <optional>

#include <QLocale>

#include <gtest/gtest.h>

#include "automation/dispatch_object.h"
#include "automation/error.h"
#include "automation/literal.h"
#include "automation/ole_date.h"
#include "automation/variant.h"

namespace automation {
namespace {

// An object whose default value (member 0) is a number, to coerce through.
class Counter : public DispatchObject {
public:
    Counter() : DispatchObject("_DCounter") {
        // Member 0 returns 41, so the table expects Variant(41) for I4 and "41" for text.
        members().property(0, "Value", [] { return 41; });
    }
};

// With no members there is no default value, so the table expects the conversion to fail with 13.
class NoDefault : public DispatchObject {
public:
    NoDefault() : DispatchObject("_DNoDefault") {}
};

struct Coercion {
    const char* label;
    Variant input;
    VarType target;
    std::optional<Variant> expected;  // nothing: the error below
    // Checked only when expected is empty. The table uses 6 only on its overflow and out-of-range
    // rows and 13 on the rest.
    int error = 0;
};

// gtest calls this to print a row, so a failure shows the row's label.
void PrintTo(const Coercion& c, std::ostream* os) { *os << c.label; }

class VariantCoercion : public ::testing::TestWithParam<Coercion> {};

TEST_P(VariantCoercion, FollowsTheAutomationRules) {
    const Coercion& c = GetParam();
    if (c.expected) {
        const Variant result = c.input.converted(c.target);
        // The type is checked on its own, so a result whose value matches but whose type differs
        // still fails.
        EXPECT_EQ(result.type(), c.expected->type()) << c.label;
        EXPECT_EQ(result, *c.expected) << c.label << ": got " << format_literal(result);
    } else {
        // A conversion that does not throw adds a failure. An exception other than Error leaves
        // the test, and gtest reports that.
        try {
            c.input.converted(c.target);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.error) << c.label;
        }
    }
}

Variant date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    // make_date is dereferenced without a check, so this helper must only be given valid dates.
    return Variant(*make_date({y, m, d, hh, mm, ss}));
}

// The rounding rows show ties going to the even integer: 2.5 gives 2, 3.5 gives 4 and -2.5 gives
// -2. R8 2.25 is two days after day zero, 1899-12-30, which is 1900-01-01, and the .25 of a day is
// 6 hours.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantCoercion,
    ::testing::Values(
        Coercion{"empty to I4", Variant(), VarType::I4, Variant(0)},
        Coercion{"empty to text", Variant(), VarType::String, Variant("")},
        Coercion{"empty to bool", Variant(), VarType::Bool, Variant(false)},
        Coercion{"null to I4", Variant(Null{}), VarType::I4, std::nullopt, 13},
        Coercion{"null to text", Variant(Null{}), VarType::String, std::nullopt, 13},
        Coercion{"true to I4", Variant(true), VarType::I4, Variant(-1)},
        Coercion{"true to text", Variant(true), VarType::String, Variant("True")},
        Coercion{"text True to bool", Variant(" true "), VarType::Bool, Variant(true)},
        Coercion{"text 0 to bool", Variant("0"), VarType::Bool, Variant(false)},
        Coercion{"text yes to bool", Variant("yes"), VarType::Bool, std::nullopt, 13},
        Coercion{"2.5 rounds to even", Variant(2.5), VarType::I4, Variant(2)},
        Coercion{"3.5 rounds to even", Variant(3.5), VarType::I4, Variant(4)},
        Coercion{"-2.5 rounds to even", Variant(-2.5), VarType::I4, Variant(-2)},
        Coercion{"I4 to I2 in range", Variant(-32768), VarType::I2, Variant(int16_t(-32768))},
        Coercion{"I4 to I2 overflow", Variant(70000), VarType::I2, std::nullopt, 6},
        Coercion{"R8 to I4 overflow", Variant(3e9), VarType::I4, std::nullopt, 6},
        Coercion{"text to I4", Variant(" 42 "), VarType::I4, Variant(42)},
        Coercion{"text to R8", Variant("1.25"), VarType::R8, Variant(1.25)},
        Coercion{"text with junk to I4", Variant("42x"), VarType::I4, std::nullopt, 13},
        Coercion{"empty text to I4", Variant(""), VarType::I4, std::nullopt, 13},
        Coercion{"I4 to text", Variant(-17), VarType::String, Variant("-17")},
        Coercion{"R8 to text", Variant(0.1 + 0.2), VarType::String, Variant("0.3")},
        Coercion{"R8 to date", Variant(2.25), VarType::Date, date(1900, 1, 1, 6)},
        Coercion{"date to R8", date(2026, 3, 7), VarType::R8, Variant(46088.0)},
        Coercion{"date out of range", Variant(3e6), VarType::Date, std::nullopt, 6},
        Coercion{"ISO text to date", Variant("2006-12-31"), VarType::Date, date(2006, 12, 31)},
        Coercion{"bad text to date", Variant("31st of nothing"), VarType::Date, std::nullopt, 13},
        Coercion{"object to I4", Variant(std::make_shared<Counter>()), VarType::I4, Variant(41)},
        Coercion{"object to text", Variant(std::make_shared<Counter>()), VarType::String,
                 Variant("41")},
        Coercion{"object without default", Variant(std::make_shared<NoDefault>()), VarType::I4,
                 std::nullopt, 13},
        Coercion{"I4 to object", Variant(5), VarType::Dispatch, std::nullopt, 13},
        Coercion{"empty to object", Variant(), VarType::Dispatch,
                 Variant(std::shared_ptr<Dispatch>())},
        Coercion{"any keeps the value", Variant("x"), VarType::Variant, Variant("x")}),
    [](const auto& info) {
        // gtest needs test names that are identifiers, so every character that is not a letter or
        // digit becomes '_'; "2.5 rounds to even" becomes "2_5_rounds_to_even". Labels must still
        // differ after this change.
        std::string name = info.param.label;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(VariantReference, ReadsAndAnswersThroughTheTarget) {
    Variant target(int16_t(5));
    Variant ref = Variant::ref(target, VarType::I2);
    EXPECT_TRUE(ref.is_by_ref());
    EXPECT_EQ(ref.to_i4(), 5);
    // The reference carries VarType::I2, so the text "7" is coerced to the I2 value 7 before it is
    // stored.
    ref.set_referenced(Variant("7"));  // coerced to the target's I2
    EXPECT_EQ(target.type(), VarType::I2);
    EXPECT_EQ(target.i2_value(), 7);
    // A failed coercion leaves the target as it was.
    EXPECT_THROW(ref.set_referenced(Variant("seven")), Error);
    EXPECT_EQ(target.i2_value(), 7);
    // A reference to any value takes whatever comes.
    Variant::ref(target).set_referenced(Variant("text"));
    EXPECT_EQ(target, Variant("text"));
}

TEST(OleDate, CountsDaysFromTheEndOf1899BothWays) {
    // Day zero is 1899-12-30, so 1900-01-01 is day 2.
    EXPECT_EQ(make_date({1899, 12, 30})->value, 0.0);
    EXPECT_EQ(make_date({1900, 1, 1})->value, 2.0);
    // For negative values the whole part counts days back and the fraction counts time forward, so
    // -1.25 is 1899-12-29 at 06:00 and not 1899-12-28.
    EXPECT_EQ(make_date({1899, 12, 29, 6})->value, -1.25);  // back one day, then 6 hours on
    const DateParts p = split_date(Date{-1.25});
    EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, 18991229);
    EXPECT_EQ(p.hour, 6);
    // A time that rounds up to midnight moves to the next day.
    const DateParts late = split_date(Date{1.9999999});
    EXPECT_EQ(late.year * 10000 + late.month * 100 + late.day, 19000101);
    EXPECT_EQ(late.hour, 0);
    // 2026 is not a leap year, so 29 February does not exist. Year 10000 is also rejected.
    EXPECT_FALSE(make_date({2026, 2, 29}).has_value());
    EXPECT_FALSE(make_date({10000, 1, 1}).has_value());
}

TEST(OleDate, ParsesAndFormatsTextsByTheLocale) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const Date new_year_eve = *make_date({2006, 12, 31});
    EXPECT_EQ(parse_date("31.12.2006", de), new_year_eve);
    EXPECT_EQ(parse_date("12/31/2006", us), new_year_eve);
    // A two-digit year is read as 2006 here.
    EXPECT_EQ(parse_date("12/31/06", us), new_year_eve);
    EXPECT_EQ(parse_date("December 31, 2006", us), new_year_eve);
    EXPECT_EQ(parse_date("31 Dez 2006", de), new_year_eve);
    EXPECT_EQ(parse_date("12/31/2006 1:45 PM", us), make_date({2006, 12, 31, 13, 45}));
    // Text with a time only gives day zero with that time.
    EXPECT_EQ(parse_date("13:45:10", de), make_date({1899, 12, 30, 13, 45, 10}));
    EXPECT_FALSE(parse_date("31.13.2006", de).has_value());
    EXPECT_FALSE(parse_date("12/31", us).has_value());
    EXPECT_FALSE(parse_date("", us).has_value());

    // A date at midnight is formatted without a time part. The German locale uses a 24-hour clock
    // and the US locale shows 1:45:00 PM.
    EXPECT_EQ(format_date(new_year_eve, us), "12/31/2006");
    EXPECT_EQ(format_date(new_year_eve, de), "31.12.2006");
    EXPECT_EQ(format_date(*make_date({2006, 12, 31, 13, 45}), de), "31.12.2006 13:45:00");
    EXPECT_EQ(format_date(*make_date({2006, 12, 31, 13, 45}), us), "12/31/2006 1:45:00 PM");
}

TEST(Literal, RoundTripsEveryValueType) {
    for (const Variant& v :
         {Variant(), Variant(Null{}), Variant(true), Variant(false), Variant(-42), Variant(1.5),
          Variant(3.0), Variant(1e300), date(2026, 3, 7), date(2026, 3, 7, 13, 45, 10),
          Variant(HUGE_VAL), Variant(-HUGE_VAL),  // once written as "inf", which did not read back
          Variant("say \"hi\"\\ \n\ttab"), Variant("")}) {
        const std::string text = format_literal(v);
        EXPECT_EQ(parse_literal(text, Escapes::Full), v) << text;
    }
    // NaN never compares equal, so each NaN is checked with isnan and its sign with signbit
    // instead of EXPECT_EQ.
    for (const double nan : {std::nan(""), -std::nan("")}) {
        const Variant back = parse_literal(format_literal(Variant(nan)), Escapes::Full);
        ASSERT_EQ(back.type(), VarType::R8) << format_literal(Variant(nan));
        EXPECT_TRUE(std::isnan(back.r8_value()));
        EXPECT_EQ(std::signbit(back.r8_value()), std::signbit(nan));
    }
    // A whole double keeps its ".0" when written.
    EXPECT_EQ(format_literal(Variant(3.0)), "3.0");
    EXPECT_EQ(format_literal(date(2026, 3, 7)), "#2026-03-07#");
    // Scripts keep Windows paths as typed.
    EXPECT_EQ(parse_literal(R"("C:\temp\new")"), Variant(R"(C:\temp\new)"));
    // 4000000000 is larger than int32, so it reads back as a double. 0x80000005 keeps its 32 bits
    // and so becomes a negative int32. A hex value needing more than 32 bits, 0x100000000, is
    // rejected below.
    EXPECT_EQ(parse_literal("4000000000"), Variant(4e9));
    EXPECT_EQ(parse_literal("0x00FF00"), Variant(0xFF00));
    EXPECT_EQ(parse_literal("0x80000005"), Variant(static_cast<int32_t>(0x80000005u)));
    for (const char* bad : {"", "yes", "\"open", "#2026-13-01#", "#2026-03-07x#", "12abc", "\"a\"b\"", "0x", "0x1G", "0x100000000"})
        EXPECT_THROW(parse_literal(bad), std::invalid_argument) << bad;
}

TEST(Literal, SplitsWordsKeepingQuotesAndDates) {
    // A quoted word with escaped quotes stays one word, quotes included, and a #...# date keeps
    // its inner space.
    EXPECT_EQ(split_words(R"(call SqlInit 0 "select * from \"t\"" #2026-03-07 10:00#)"),
              (std::vector<std::string>{"call", "SqlInit", "0", R"("select * from \"t\"")",
                                        "#2026-03-07 10:00#"}));
    // Runs of spaces, leading and trailing ones included, produce no empty words.
    EXPECT_EQ(split_words("  a   b  "), (std::vector<std::string>{"a", "b"}));
    EXPECT_THROW(split_words(R"(echo "open)"), std::invalid_argument);
}

}  // namespace
}  // namespace automation
