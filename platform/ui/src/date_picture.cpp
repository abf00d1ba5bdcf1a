/*
 * Formats date and time values through pictures written in Windows letters (d, M, y, g, h, H, m,
 * s, t), using a locale's names, and turns Qt display formats into such pictures.
 * FormatPictureFields walks the picture once. Each run of one field letter becomes one field,
 * quoted and other text is copied as literal, and each field's span in the output is recorded.
 * WindowsPictureFromQt goes the other way. It maps Qt letters, quotes literals that hold picture
 * letters, and drops Qt fields that have no Windows letter.
 */
#include "ui/date_picture.h"

#include <QDate>

namespace ui {
namespace {

bool is_date_letter(char c) { return c == 'd' || c == 'M' || c == 'y' || c == 'g'; }
bool is_time_letter(char c) { return c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't'; }

// which decides the letters that count as fields, so a time letter in a date-only picture stays
// literal text.
bool is_field(char c, PictureFields which) {
  switch (which) {
    case PictureFields::Date: return is_date_letter(c);
    case PictureFields::Time: return is_time_letter(c);
    case PictureFields::DateAndTime: return is_date_letter(c) || is_time_letter(c);
  }
  return false;
}

// Counts the repeats of the character at at: in "dddd-", at 0 gives 4.
size_t run_length(std::string_view picture, size_t at) {
  size_t end = at;
  while (end < picture.size() && picture[end] == picture[at]) ++end;
  return end - at;
}

// Steps over a quoted literal starting at `at` (a quote) and appends its text; returns the
// index after it. '' gives a quote, inside or outside a quoted run.
size_t take_quoted(std::string_view picture, size_t at, QString& out) {
  // A quote directly after the opening one is the '' escape: one quote is written and two
  // characters are consumed.
  if (at + 1 < picture.size() && picture[at + 1] == '\'') {
    out += u'\'';
    return at + 2;
  }
  std::string text;
  size_t i = at + 1;
  // An unclosed quote takes the rest of the picture as literal text.
  while (i < picture.size()) {
    if (picture[i] == '\'') {
      if (i + 1 < picture.size() && picture[i + 1] == '\'') {
        text += '\'';
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    text += picture[i++];
  }
  out += QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return i;
}

// Whether the picture has a day of the month as a number (d or dd) outside quotes.
bool has_day_number(std::string_view picture) {
  for (size_t i = 0; i < picture.size();) {
    if (picture[i] == '\'') {
      QString ignored;
      i = take_quoted(picture, i, ignored);
      continue;
    }
    const size_t n = run_length(picture, i);
    // d and dd are day numbers, while ddd and longer are weekday names and do not count: "d MMMM"
    // gives true, "dddd, MMMM" false.
    if (picture[i] == 'd' && n <= 2) return true;
    i += n;
  }
  return false;
}

QString digits(int value, int width) { return QString::number(value).rightJustified(width, u'0'); }

}  // namespace

FormattedPicture FormatPictureFields(const Locale& locale, const DateTimeFields& v,
                                     std::string_view picture, PictureFields which) {
  const QLocale& ql = locale.qlocale();
  // Month names take the genitive form only when a day number is also in the picture; otherwise
  // the standalone form is used. Time-only pictures skip the check.
  const bool genitive = which != PictureFields::Time && has_day_number(picture);
  // The date is built only to find the weekday for ddd and dddd.
  const QDate date(v.year, v.month, v.day);
  FormattedPicture result;
  QString& out = result.text;
  // Literal bytes are collected and decoded together, so a multi-byte UTF-8 character is never
  // split.
  std::string literal;  // pending literal bytes (UTF-8), appended whole
  const auto flush = [&] {
    out += QString::fromUtf8(literal.data(), static_cast<qsizetype>(literal.size()));
    literal.clear();
  };

  for (size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') {
      flush();
      i = take_quoted(picture, i, out);
      continue;
    }
    if (!is_field(c, which)) {
      literal += c;
      ++i;
      continue;
    }
    flush();
    const size_t n = run_length(picture, i);
    i += n;
    // begin is taken before the field's text is added, so the field's span starts exactly there.
    const int begin = static_cast<int>(out.size());
    switch (c) {
      case 'd':
        // For a day of 5, d gives "5", dd "05", ddd the short weekday name, and dddd or longer the
        // long name.
        if (n == 1)
          out += QString::number(v.day);
        else if (n == 2)
          out += digits(v.day, 2);
        else
          out += ql.dayName(date.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      case 'M':
        if (n == 1)
          out += QString::number(v.month);
        else if (n == 2)
          out += digits(v.month, 2);
        else {
          const auto format = n == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
          out += genitive ? ql.monthName(v.month, format) : ql.standaloneMonthName(v.month, format);
        }
        break;
      case 'y':
        // For 2024, y gives "24", yy "24", and yyy or longer "2024".
        if (n == 1)
          out += QString::number(v.year % 100);
        else if (n == 2)
          out += digits(v.year % 100, 2);
        else
          out += digits(v.year, 4);
        break;
      // continue also skips the field record below, so an era run leaves neither text nor an entry
      // in fields.
      case 'g': continue;  // no era is written, and it is no field of its own
      case 'h':
        // 12-hour clock: hour 0 shows 12, 13 shows 1, and 12 stays 12.
        out += n == 1 ? QString::number(v.hour % 12 == 0 ? 12 : v.hour % 12)
                      : digits(v.hour % 12 == 0 ? 12 : v.hour % 12, 2);
        break;
      case 'H': out += n == 1 ? QString::number(v.hour) : digits(v.hour, 2); break;
      case 'm': out += n == 1 ? QString::number(v.minute) : digits(v.minute, 2); break;
      case 's': out += n == 1 ? QString::number(v.second) : digits(v.second, 2); break;
      case 't': {
        const QString marker = v.hour < 12 ? ql.amText() : ql.pmText();
        // t gives the first character of the locale's AM or PM text; tt and longer give all of it.
        out += n == 1 ? marker.left(1) : marker;
        break;
      }
    }
    // Each field is recorded with its letter, its run length and its [begin, end) span in the
    // UTF-16 text.
    result.fields.push_back({c, static_cast<int>(n), begin, static_cast<int>(out.size())});
  }
  // Literal text after the last field is written only here.
  flush();
  return result;
}

std::string FormatPicture(const Locale& locale, const DateTimeFields& value,
                          std::string_view picture, PictureFields which) {
  return FormatPictureFields(locale, value, picture, which).text.toStdString();
}

std::string WindowsPictureFromQt(const QString& qt) {
  // An a or A anywhere in the Qt format makes Qt's h map to 12-hour h; otherwise h becomes H.
  const bool twelve_hours = qt.contains(u'a', Qt::CaseInsensitive);
  QString out;
  QString literal;
  const auto flush = [&] {
    if (literal.isEmpty()) return;
    bool needs_quotes = false;
    for (QChar c : literal) {
      // A literal holding a picture letter or a quote is quoted, with inner quotes doubled, so it
      // cannot be read back as a field.
      if (QString(QStringLiteral("dMyghHmst'")).contains(c)) needs_quotes = true;
    }
    if (needs_quotes) {
      QString quoted = literal;
      quoted.replace(u'\'', QStringLiteral("''"));
      out += u'\'' + quoted + u'\'';
    } else {
      out += literal;
    }
    literal.clear();
  };
  for (qsizetype i = 0; i < qt.size();) {
    const QChar c = qt[i];
    if (c == u'\'') {
      // Qt's quoting: '' is a quote, '...' literal text.
      if (i + 1 < qt.size() && qt[i + 1] == u'\'') {
        literal += u'\'';
        i += 2;
        continue;
      }
      qsizetype j = i + 1;
      while (j < qt.size()) {
        if (qt[j] == u'\'') {
          if (j + 1 < qt.size() && qt[j + 1] == u'\'') {
            literal += u'\'';
            j += 2;
            continue;
          }
          break;
        }
        literal += qt[j++];
      }
      // j stops on the closing quote or at the end, and i steps past it.
      i = j + 1;
      continue;
    }
    // n counts the run of the same character, so "yyyy" is handled as one field.
    qsizetype n = 1;
    while (i + n < qt.size() && qt[i + n] == c) ++n;
    const char letter = c.toLatin1();
    switch (letter) {
      case 'd':
      case 'M':
      case 'y':
      case 'H':
      case 'm':
      case 's':
        flush();
        // These letters mean the same in both formats and are copied as they are.
        out += QString(n, c);
        break;
      case 'h':
        flush();
        out += QString(n, twelve_hours ? u'h' : u'H');
        break;
      case 'a':
      case 'A':
        flush();
        out += QStringLiteral("tt");
        // In AP or ap the P is taken into the run, so the pair becomes a single tt.
        if (i + 1 < qt.size() && (qt[i + 1] == u'p' || qt[i + 1] == u'P')) ++n;  // AP, ap
        break;
      case 'z':
      case 't':
        // No Windows letter: left out with the blank before it, and milliseconds with the
        // separator that leads to them.
        while (!literal.isEmpty() &&
               (literal.back().isSpace() ||
                (letter == 'z' && QStringLiteral(".,:").contains(literal.back()))))
          literal.chop(1);
        break;
      // Any other character, including Qt's separators, becomes literal text.
      default: literal += QString(n, c);
    }
    i += n;
  }
  flush();
  // Drops brackets left empty by a dropped field, then trailing blanks: "HH:mm:ss.zzz t" gives
  // "HH:mm:ss".
  out.replace(QStringLiteral("()"), QString());
  while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
  return out.toStdString();
}

}  // namespace ui
