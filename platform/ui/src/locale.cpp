#include "ui/locale.h"

#include "ui/date_picture.h"

namespace ui {
namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// A machine without a locale of its own counts as US English.
QLocale usable(QLocale locale) {
  if (locale.language() == QLocale::C) return QLocale(QLocale::English, QLocale::UnitedStates);
  return locale;
}

// A locale name as the environment writes it ("de_DE.UTF-8", "C.UTF-8", "POSIX").
QLocale FromEnvironmentName(const QString& value) {
  const QString name = value.section(u'.', 0, 0).section(u'@', 0, 0);
  if (name == u"C" || name == u"POSIX") return QLocale::c();
  return QLocale(name);
}

bool is_qt_field_letter(QChar c) {
  return c == u'd' || c == u'M' || c == u'y' || c == u'h' || c == u'H' || c == u'm' || c == u's' ||
         c == u'z' || c == u'a' || c == u'A' || c == u't';
}

}  // namespace

Locale::Locale(QLocale locale) : locale_(usable(std::move(locale))) {}

Locale Locale::UserDefault() {
  const QLocale chosen;
  if (chosen != QLocale::system()) return Locale(chosen);  // set by QLocale::setDefault
  // The environment's locale for dates and times, by the usual precedence: LC_ALL, then
  // LC_TIME, then LANG (Qt's own default is the locale of messages: LC_MESSAGES before LANG).
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return Locale(FromEnvironmentName(value));
  }
  return Locale(chosen);
}

std::optional<Locale> Locale::FromId(std::uint32_t lcid) {
  if (lcid == LOCALE_ENGLISH_US) return Locale(QLocale(QLocale::English, QLocale::UnitedStates));
  if (lcid == 0 || lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT)
    return UserDefault();
  return std::nullopt;
}

std::optional<Locale> Locale::FromName(const std::string& name) {
  const QString text = QString::fromStdString(name);
  if (text == u"C" || text == u"POSIX") return Locale(QLocale::c());
  const QLocale locale(text);
  // QLocale falls back to C for a name it does not know.
  if (locale.language() == QLocale::C) return std::nullopt;
  return Locale(locale);
}

std::string Locale::Name() const { return utf8(locale_.name()); }

int Locale::FirstDayOfWeek() const { return static_cast<int>(locale_.firstDayOfWeek()) - 1; }

std::string Locale::DayName(int day) const {
  return utf8(locale_.dayName(day, QLocale::LongFormat));
}
std::string Locale::AbbrevDayName(int day) const {
  return utf8(locale_.dayName(day, QLocale::ShortFormat));
}
std::string Locale::MonthName(int month) const {
  return utf8(locale_.standaloneMonthName(month, QLocale::LongFormat));
}
std::string Locale::AbbrevMonthName(int month) const {
  return utf8(locale_.standaloneMonthName(month, QLocale::ShortFormat));
}
std::string Locale::GenitiveMonthName(int month) const {
  return utf8(locale_.monthName(month, QLocale::LongFormat));
}
std::string Locale::GenitiveAbbrevMonthName(int month) const {
  return utf8(locale_.monthName(month, QLocale::ShortFormat));
}

std::string Locale::DateSeparator() const {
  // The literal run after the first field of the short date format, quotes taken out.
  const QString format = locale_.dateFormat(QLocale::ShortFormat);
  qsizetype i = 0;
  while (i < format.size() && !is_qt_field_letter(format[i])) ++i;
  const QChar first = i < format.size() ? format[i] : QChar();
  while (i < format.size() && format[i] == first) ++i;
  QString separator;
  bool quoted = false;
  for (; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && is_qt_field_letter(c)) break;
    separator += c;
  }
  return utf8(separator);
}

std::string Locale::ShortDatePicture() const {
  return WindowsPictureFromQt(locale_.dateFormat(QLocale::ShortFormat));
}
std::string Locale::LongDatePicture() const {
  return WindowsPictureFromQt(locale_.dateFormat(QLocale::LongFormat));
}
std::string Locale::TimePicture() const {
  return WindowsPictureFromQt(locale_.timeFormat(QLocale::LongFormat));
}
std::string Locale::AmText() const { return utf8(locale_.amText()); }
std::string Locale::PmText() const { return utf8(locale_.pmText()); }

}  // namespace ui
