// The locale queries of the national-language functions: first day of the week, day and
// month names, the date separator, the date and time pictures written with the Windows
// picture letters, the AM/PM markers. Everything comes from QLocale; the C and POSIX locales
// stand for US English, as the user default of a machine without a locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QLocale>

namespace ui {

inline constexpr std::uint32_t LOCALE_USER_DEFAULT = 0x400;
inline constexpr std::uint32_t LOCALE_SYSTEM_DEFAULT = 0x800;
inline constexpr std::uint32_t LOCALE_ENGLISH_US = 1033;

class Locale {
 public:
  // The user's locale: Qt's default locale when one was set (QLocale::setDefault), else the
  // environment's locale for dates: LC_ALL, then LC_TIME, then LANG.
  static Locale UserDefault();
  // 1033 is US English; 0, LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT the user's locale;
  // nothing for other ids.
  static std::optional<Locale> FromId(std::uint32_t lcid);
  // A locale by its name ("de_DE", "hu_HU", "C"); nothing for a name QLocale does not know.
  static std::optional<Locale> FromName(const std::string& name);

  const QLocale& qlocale() const { return locale_; }
  std::string Name() const;  // "en_US", "de_DE" ...

  // 0 Monday ... 6 Sunday.
  int FirstDayOfWeek() const;
  // Day 1 is Monday ... 7 Sunday; month 1 is January. Month names stand alone (nominative);
  // the genitive forms are the ones a date with a day in it uses.
  std::string DayName(int day) const;
  std::string AbbrevDayName(int day) const;
  std::string MonthName(int month) const;
  std::string AbbrevMonthName(int month) const;
  std::string GenitiveMonthName(int month) const;
  std::string GenitiveAbbrevMonthName(int month) const;

  // The text between the first two fields of the short date picture, quotes removed
  // ("/", ".", ". " ...).
  std::string DateSeparator() const;
  // Pictures with the Windows letters (d M y, h H m s, t, quoted literals).
  std::string ShortDatePicture() const;
  std::string LongDatePicture() const;
  std::string TimePicture() const;
  std::string AmText() const;
  std::string PmText() const;

 private:
  explicit Locale(QLocale locale);
  QLocale locale_;
};

}  // namespace ui
