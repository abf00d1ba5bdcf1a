// Windows date and time pictures: translation from Qt's format letters, and the one formatter
// of such pictures that every display text of the system goes through.
//
// Letters: d dd (day), ddd dddd (day names), M MM (month), MMM MMMM (month names), y yy
// (year in the century), yyy and more (the whole year, four digits at least), g gg (era,
// written as nothing), h hh (12-hour), H HH (24-hour), m mm, s ss, t tt (first letter of the
// AM/PM marker, the whole marker); text between single quotes is literal and '' is a quote.
// Every other character is literal. Digits are ASCII whatever the locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "ui/locale.h"

namespace ui {

// Which letters a picture's fields are: the date function knows only the date letters (the
// others are literal), the time function only the time letters, the combined one both.
enum class PictureFields { Date, Time, DateAndTime };

struct DateTimeFields {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};

// One field of the formatted text: its letter, how many letters the picture gave it, and
// where its text is in the result, in UTF-16 code units (the positions an edit uses).
struct PictureField {
  char letter = 0;
  int letters = 0;
  int begin = 0, end = 0;
};

struct FormattedPicture {
  QString text;
  std::vector<PictureField> fields;
};

// The picture filled in with the date and time. Month names take their genitive form when the
// picture has a day field (d or dd) as well.
FormattedPicture FormatPictureFields(const Locale& locale, const DateTimeFields& value,
                                     std::string_view picture, PictureFields which);
std::string FormatPicture(const Locale& locale, const DateTimeFields& value,
                          std::string_view picture, PictureFields which);

// Qt's date or time format with the Windows letters: AP and ap become tt, Qt's h without an
// AM/PM field becomes H, fields Windows has no letter for (milliseconds, the time zone) are
// left out, and literal letters that Windows would read as fields are quoted.
std::string WindowsPictureFromQt(const QString& qt_format);

}  // namespace ui
