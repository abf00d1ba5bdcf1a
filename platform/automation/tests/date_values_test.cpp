// Calendar arithmetic on DATE values, exact date literals, the font and the picture as text.
#include <array>
#include <cmath>
#include <limits>

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include "automation/font_object.h"
#include "automation/literal.h"
#include "automation/ole_date.h"
#include "automation/picture_object.h"
#include "automation/type_info.h"

namespace automation {
namespace {

// Dereferences make_date's result unchecked, so callers pass only valid calendar parts.
Date at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *make_date({y, mo, d, h, mi, s});
}

TEST(DateArithmetic, StepsAcrossDayZeroKeepTheTimeOfDay) {
    // 29 December 1899 06:00 is -1.25; two steps of one day must reach 31 December 06:00.
    const Date start = at(1899, 12, 29, 6);
    ASSERT_EQ(start.value, -1.25);
    const Date once = *add_days(start, 1);
    const Date twice = *add_days(once, 1);
    const DateParts p1 = split_date(once), p2 = split_date(twice);
    EXPECT_EQ((std::array{p1.year, p1.month, p1.day, p1.hour}), (std::array{1899, 12, 30, 6}));
    EXPECT_EQ((std::array{p2.year, p2.month, p2.day, p2.hour}), (std::array{1899, 12, 31, 6}));
    EXPECT_EQ(twice.value, 1.25);
    // And back again.
    EXPECT_EQ(add_days(twice, -2)->value, -1.25);
    // 28 February 2024 23:59:59 plus one day lands on the leap day 29, not on 1 March.
    EXPECT_EQ(split_date(*add_days(at(2024, 2, 28, 23, 59, 59), 1)).day, 29);
}

// The range runs from 100-01-01 to 9999-12-31: a step off either end gives an empty result, while
// the step onto the last day still succeeds.
TEST(DateArithmetic, AddingPastTheRangeGivesNothing) {
    EXPECT_FALSE(add_days(at(9999, 12, 31), 1));
    EXPECT_FALSE(add_days(at(100, 1, 1), -1));
    EXPECT_TRUE(add_days(at(9999, 12, 30), 1));
}

// Each case is checked both ways, so compare_dates must be antisymmetric. Raw order would put
// -1.25 after -1.5, yet 06:00 comes before 12:00 on the same day.
TEST(DateArithmetic, ComparesMomentsNotRawValues) {
    struct Case { Date a, b; int expected; };
    const Case cases[] = {
        {at(1899, 12, 29, 6), at(1899, 12, 29, 12), -1},  // -1.25 before -1.5
        {at(1899, 12, 29, 18), at(1899, 12, 30), -1},     // -1.75 before 0
        {Date{-0.25}, Date{0.25}, 0},                     // both 30 December 06:00
        {at(2026, 3, 7, 1), at(2026, 3, 7), 1},
        {at(1800, 1, 1, 23), at(1800, 1, 2), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare_dates(c.a, c.b), c.expected) << c.a.value << " vs " << c.b.value;
        EXPECT_EQ(compare_dates(c.b, c.a), -c.expected);
    }
}

// kMinDate is inside the range and kMaxDate is not. date_only turns -1.25 into its day -1.0 rather
// than flooring it to -2.
TEST(DateArithmetic, RepresentableRange) {
    EXPECT_TRUE(representable(kMinDate));
    EXPECT_FALSE(representable(kMaxDate));
    EXPECT_FALSE(representable(std::nan("")));
    EXPECT_FALSE(representable(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(date_only(at(1899, 12, 29, 6)).value, -1.0);
}

// Values with fractions finer than a second, such as 45358.123456789 and 0.1 + 0.2, must come back
// bit for bit, so the literal cannot round them to whole seconds.
TEST(DateLiteral, EveryDateReadsBackExactly) {
    const double values[] = {0.0, 1.0, -1.25, -0.25, 45358.5, 45358.123456789, -657434.0,
                             2958465.999988426, 0.1 + 0.2, at(2026, 3, 7, 13, 45).value};
    for (double v : values) {
        const std::string text = format_literal(Variant(Date{v}));
        const Variant back = parse_literal(text);
        ASSERT_EQ(back.type(), VarType::Date) << text;
        EXPECT_EQ(back.date_value().value, v) << text;
    }
    // Whole seconds keep their readable form.
    EXPECT_EQ(format_literal(Variant(at(2026, 3, 7, 13, 45))), "#2026-03-07 13:45:00#");
    EXPECT_EQ(format_literal(Variant(at(1899, 12, 29, 6))), "#1899-12-29 06:00:00#");
    // Texts like these are refused with invalid_argument rather than read as a Date.
    EXPECT_THROW(parse_literal("#1e9#"), std::invalid_argument);
    EXPECT_THROW(parse_literal("#nan#"), std::invalid_argument);
}

// The text holds the name, size and weight separated by semicolons, then one letter per set flag,
// as the Arial text shows. An empty name, and one that contains the separator, must still read
// back equal.
TEST(FontText, RoundTripAndRejects) {
    const FontDesc fonts[] = {
        {"Liberation Sans", 8.25, 700, true, false, true},
        {"", 8.0, 400},
        {"Odd;Name", 12.1, 100, false, true, false},
    };
    for (const FontDesc& f : fonts) {
        const auto back = font_from_text(font_to_text(f));
        ASSERT_TRUE(back) << font_to_text(f);
        EXPECT_EQ(*back, f);
    }
    EXPECT_EQ(font_to_text({"Arial", 10, 700, true, true}), "Arial;10;700;iu");
    // Refused: too few fields (the flag field must be there even when empty), a size that is no
    // number or is 0, an unknown flag letter, and weight 2000.
    for (const char* bad : {"", "Arial", "Arial;10;400", "Arial;x;400;", "Arial;10;400;q",
                            "Arial;0;400;", "Arial;10;2000;"})
        EXPECT_FALSE(font_from_text(bad)) << bad;
}

TEST(PictureText, PngInBase64RoundTrip) {
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(4, 2, QColor(255, 0, 0));
    const std::string text = picture_to_text(image);
    EXPECT_EQ(text.substr(0, 4), "iVBO");  // the PNG signature in base64
    const auto back = picture_from_text(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), image.size());
    EXPECT_EQ(back->pixelColor(4, 2), QColor(255, 0, 0));
    EXPECT_EQ(back->pixelColor(0, 0), QColor(10, 200, 30));
    // An empty image maps to empty text, and empty text maps back to a present but null image.
    // Text that is not base64, or not a PNG, gives no result at all.
    EXPECT_EQ(picture_to_text(QImage()), "");
    EXPECT_TRUE(picture_from_text("")->isNull());
    EXPECT_FALSE(picture_from_text("not base64 at all!"));
    EXPECT_FALSE(picture_from_text("aGVsbG8="));  // base64, but not a PNG
    PictureObject picture(image);
    EXPECT_EQ(picture.get("Width").to_i4(), 5);
    EXPECT_EQ(picture.get("Type").to_i4(), 1);
    EXPECT_EQ(PictureObject().get("Type").to_i4(), 0);
}

// Enum names are found regardless of case, a value with no entry gives nullptr, and declaring the
// same enum name twice throws logic_error.
TEST(TypeInfoEnums, DeclaredOnceAndFoundByValue) {
    TypeInfo info("_DX", "_DXEvents");
    info.add_enum({"enumAlign", {{"dtcLeft", 0, "Left"}, {"dtcCenter", 1, "Center"}}});
    ASSERT_TRUE(info.find_enum("ENUMALIGN"));
    EXPECT_EQ(info.find_enum("enumAlign")->find(1)->name, "dtcCenter");
    EXPECT_EQ(info.find_enum("enumAlign")->find(7), nullptr);
    EXPECT_THROW(info.add_enum({"enumAlign", {}}), std::logic_error);
}

}  // namespace
}  // namespace automation
