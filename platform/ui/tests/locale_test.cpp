// Locale queries over QLocale and the formatter of Windows date and time pictures.
#include <string>

#include <gtest/gtest.h>

#include "ui/date_picture.h"
#include "ui/locale.h"

namespace ui {
namespace {

// One row of expected answers: name is what FromName receives and resolved is what Name() must
// report; the two differ only for "C".
struct LocaleCase {
  const char* name;
  const char* resolved;  // the locale it stands for
  int first_day;         // 0 Monday ... 6 Sunday
  const char* monday;
  const char* march;
  const char* separator;
  const char* short_picture;
  const char* long_picture;
  const char* time_picture;
};

// Gives each parameterised case its locale name as a label in test output instead of a byte dump
// of the struct.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class LocaleQueries : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleQueries, NamesSeparatorAndPictures) {
  const LocaleCase& c = GetParam();
  // An unknown name gives an empty result; the assertion ends the case before it is dereferenced.
  const auto locale = Locale::FromName(c.name);
  ASSERT_TRUE(locale);
  EXPECT_EQ(locale->Name(), c.resolved);
  EXPECT_EQ(locale->FirstDayOfWeek(), c.first_day);
  // DayName counts from 1 = Monday, unlike FirstDayOfWeek's 0 = Monday, which is why en_US starts
  // on 6 (Sunday) and ar_EG on 5 (Saturday).
  EXPECT_EQ(locale->DayName(1), c.monday);
  EXPECT_EQ(locale->MonthName(3), c.march);
  // A separator can be longer than one character: hu_HU gives ". " and ar_EG puts a right-to-left
  // mark before the slash.
  EXPECT_EQ(locale->DateSeparator(), c.separator);
  EXPECT_EQ(locale->ShortDatePicture(), c.short_picture);
  EXPECT_EQ(locale->LongDatePicture(), c.long_picture);
  EXPECT_EQ(locale->TimePicture(), c.time_picture);
}

// The pictures use Windows letters, with literal text in single quotes as in es_ES; "C" resolves
// to en_US and gives every en_US answer.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleQueries,
    ::testing::Values(LocaleCase{"en_US", "en_US", 6, "Monday", "March", "/", "M/d/yy",
                                 "dddd, MMMM d, yyyy", "h:mm:ss tt"},
                      LocaleCase{"en_GB", "en_GB", 0, "Monday", "March", "/", "dd/MM/yyyy",
                                 "dddd, d MMMM yyyy", "HH:mm:ss"},
                      LocaleCase{"de_DE", "de_DE", 0, "Montag", "März", ".", "dd.MM.yy",
                                 "dddd, d. MMMM yyyy", "HH:mm:ss"},
                      LocaleCase{"nl_NL", "nl_NL", 0, "maandag", "maart", "-", "dd-MM-yyyy",
                                 "dddd d MMMM yyyy", "HH:mm:ss"},
                      LocaleCase{"hu_HU", "hu_HU", 0, "hétfő", "március", ". ", "yyyy. MM. dd.",
                                 "yyyy. MMMM d., dddd", "H:mm:ss"},
                      LocaleCase{"ar_EG", "ar_EG", 5, "الاثنين", "مارس", "\u200f/",
                                 "d\u200f/M\u200f/yyyy", "dddd، d MMMM yyyy", "h:mm:ss tt"},
                      LocaleCase{"ja_JP", "ja_JP", 6, "月曜日", "3月", "/", "yyyy/MM/dd",
                                 "yyyy年M月d日dddd", "H時mm分ss秒"},
                      LocaleCase{"es_ES", "es_ES", 0, "lunes", "marzo", "/", "d/M/yy",
                                 "dddd, d' de 'MMMM' de 'yyyy", "H:mm:ss"},
                      LocaleCase{"bg_BG", "bg_BG", 0, "понеделник", "март", ".", "d.MM.yy г.",
                                 "dddd, d MMMM yyyy г.", "H:mm:ss ч."},
                      LocaleCase{"C", "en_US", 6, "Monday", "March", "/", "M/d/yy",
                                 "dddd, MMMM d, yyyy", "h:mm:ss tt"}));

TEST(LocaleIds, UserDefaultAnd1033) {
  // The process default is saved here and restored at the end, so later tests see it unchanged.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(Locale::UserDefault().Name(), "de_DE");
  // LOCALE_USER_DEFAULT follows the process default set above; the id 1033 gives en_US, while 1031
  // gives an empty result.
  EXPECT_EQ(Locale::FromId(LOCALE_USER_DEFAULT)->Name(), "de_DE");
  EXPECT_EQ(Locale::FromId(1033)->Name(), "en_US");
  EXPECT_FALSE(Locale::FromId(1031));
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(Locale::UserDefault().Name(), "en_US");  // C stands for US English
  // An unknown name gives an empty result.
  EXPECT_FALSE(Locale::FromName("xx_nowhere"));
  QLocale::setDefault(before);
}

TEST(LocaleNames, AbbreviatedAndGenitive) {
  // These names are dereferenced without a check; the test relies on ru_RU and de_DE resolving.
  const Locale ru = *Locale::FromName("ru_RU");
  EXPECT_EQ(ru.MonthName(3), "март");
  // Russian March has a separate genitive form, "марта", next to the nominative "март".
  EXPECT_EQ(ru.GenitiveMonthName(3), "марта");
  const Locale de = *Locale::FromName("de_DE");
  // Day 7 is Sunday in the 1 = Monday numbering.
  EXPECT_EQ(de.AbbrevDayName(7), "So.");
  EXPECT_EQ(de.AbbrevMonthName(3), "Mär");
  EXPECT_EQ(Locale::FromName("en_US")->AmText(), "AM");
}

// which selects the kind of letters to replace; letters of the other kind stay literal, as the D
// and T cases below show.
struct FormatCase {
  const char* locale;
  DateTimeFields value;
  const char* picture;
  PictureFields which;
  const char* expected;
};

// The label adds the picture, because several cases share a locale.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.locale << " " << c.picture; }

class PictureFormatter : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PictureFormatter, FillsThePicture) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatPicture(*Locale::FromName(c.locale), c.value, c.picture, c.which), c.expected);
}

// Hour 13 checks 12-hour output: "h" gives 1, "hh" gives 01 and "tt" gives PM.
constexpr DateTimeFields kSat{2026, 3, 7, 13, 5, 9};  // Saturday 7 March 2026, 13:05:09
constexpr auto D = PictureFields::Date;
constexpr auto T = PictureFields::Time;
constexpr auto DT = PictureFields::DateAndTime;

// Worked cases: "y|yy|yyyy|yyyyy" on 2006 gives 6|06|2006|2006, so five y print like four; year
// 100 pads to 0100 under yyyy; hour 0 with "h tt" gives 12 AM and hour 12 gives 12 PM; '' gives
// one quote and an unclosed quote runs to the end; "gg" gives nothing; ru_RU and pl_PL use the
// genitive month only when a "d" day number is present, and "dddd" does not count; ar_EG keeps
// ASCII digits.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFormatter,
    ::testing::Values(
        FormatCase{"en_US", kSat, "dddd, MMMM d, yyyy", D, "Saturday, March 7, 2026"},
        FormatCase{"en_US", kSat, "M/d/yy", D, "3/7/26"},
        FormatCase{"en_US", kSat, "ddd dd MMM y", D, "Sat 07 Mar 26"},
        FormatCase{"en_US", kSat, "dd.MM.yyyy HH:mm", D,
                   "07.03.2026 HH:mm"},                        // time letters literal
        FormatCase{"en_US", kSat, "HH:mm dd", T, "13:05 dd"},  // date letters literal
        FormatCase{"en_US", kSat, "yyyy-MM-dd HH:mm:ss", DT, "2026-03-07 13:05:09"},
        FormatCase{"en_US", kSat, "h:mm:ss tt", T, "1:05:09 PM"},
        FormatCase{"en_US", kSat, "hh m s t", T, "01 5 9 P"},
        FormatCase{"en_US", {2026, 3, 7, 0, 0, 0}, "h tt", T, "12 AM"},
        FormatCase{"en_US", {2026, 3, 7, 12, 0, 0}, "h tt", T, "12 PM"},
        FormatCase{"en_US", {2006, 1, 2}, "y|yy|yyyy|yyyyy", D, "6|06|2006|2006"},
        FormatCase{"en_US", {100, 1, 1}, "yyyy-M-d", D, "0100-1-1"},
        FormatCase{"en_US", kSat, "'Today is' dddd", D, "Today is Saturday"},
        FormatCase{"en_US", kSat, "''d'' 'it''s'", D, "'7' it's"},
        FormatCase{"en_US", kSat, "d 'open", D, "7 open"},
        FormatCase{"en_US", kSat, "#1 d #4", D, "#1 7 #4"},  // no placeholders of another pass
        FormatCase{"en_US", kSat, "gg yyyy", D, " 2026"},
        FormatCase{"ru_RU", kSat, "d MMMM yyyy", D, "7 марта 2026"},  // genitive with a day
        FormatCase{"ru_RU", kSat, "MMMM yyyy", D, "март 2026"},
        FormatCase{"ru_RU", kSat, "dddd MMMM", D, "суббота март"},  // a day name is no day number
        FormatCase{"pl_PL", kSat, "dd MMMM", D, "07 marca"},
        FormatCase{"de_DE", kSat, "ddd, d. MMMM yyyy", D, "Sa., 7. März 2026"},
        FormatCase{"ar_EG", kSat, "dd/MM/yyyy hh:mm tt", DT, "07/03/2026 01:05 م"},  // ASCII digits
        FormatCase{"ja_JP", kSat, "yyyy年M月d日", D, "2026年3月7日"},
        FormatCase{"hu_HU", kSat, "yyyy. MMMM d., dddd", D, "2026. március 7., szombat"}));

// Fields come in picture order with half-open offsets into the text: "March" covers 0 to 5, "07"
// covers 6 to 8, and letters counts the letters in the picture ("MMMM" is 4).
TEST(PictureFormatterFields, PositionsOfEveryField) {
  const Locale us = *Locale::FromName("en_US");
  const FormattedPicture f =
      FormatPictureFields(us, kSat, "MMMM dd, yyyy h:mm tt", PictureFields::DateAndTime);
  EXPECT_EQ(f.text.toStdString(), "March 07, 2026 1:05 PM");
  struct Expected {
    char letter;
    int letters, begin, end;
  };
  const Expected expected[] = {{'M', 4, 0, 5},   {'d', 2, 6, 8},   {'y', 4, 10, 14},
                               {'h', 1, 15, 16}, {'m', 2, 17, 19}, {'t', 2, 20, 22}};
  ASSERT_EQ(f.fields.size(), std::size(expected));
  for (size_t i = 0; i < f.fields.size(); ++i) {
    EXPECT_EQ(f.fields[i].letter, expected[i].letter) << i;
    EXPECT_EQ(f.fields[i].letters, expected[i].letters) << i;
    EXPECT_EQ(f.fields[i].begin, expected[i].begin) << i;
    EXPECT_EQ(f.fields[i].end, expected[i].end) << i;
  }
}

TEST(PictureFormatterFields, HugePictureInOnePass) {
  std::string picture;
  // 20000 copies of "dd/" make 60000 characters, each becoming "07/", so the text stays 60000 long
  // and the last field begins at 60000 - 3 = 59997.
  for (int i = 0; i < 20000; ++i) picture += "dd/";
  const FormattedPicture f =
      FormatPictureFields(*Locale::FromName("en_US"), kSat, picture, PictureFields::Date);
  EXPECT_EQ(f.fields.size(), 20000u);
  EXPECT_EQ(f.text.size(), 60000);
  EXPECT_EQ(f.fields.back().begin, 59997);
}

// The cases show AP and ap becoming tt, a lone h becoming H, zzz and t dropped together with the
// separator or brackets around them, and quotes placed around the spaces of a literal ("d 'de'"
// becomes "d' de '").
TEST(QtPictures, TranslatedToWindowsLetters) {
  struct Case {
    const char* qt;
    const char* windows;
  };
  const Case cases[] = {
      {"h:mm AP", "h:mm tt"},
      {"h:mm ap", "h:mm tt"},
      {"h:mm", "H:mm"},
      {"HH:mm:ss.zzz", "HH:mm:ss"},
      {"HH:mm:ss t", "HH:mm:ss"},
      {"H:mm:ss (t)", "H:mm:ss"},
      {"d 'de' MMMM", "d' de 'MMMM"},
      {"dd 'o''clock'", "dd' o''clock'"},
      {"yyyy 'г'.", "yyyy г."},
      {"d MMM yyyy", "d MMM yyyy"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowsPictureFromQt(QString::fromUtf8(c.qt)), c.windows) << c.qt;
}

}  // namespace
}  // namespace ui
