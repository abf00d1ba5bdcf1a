/*
 * Converts between the DATE scale and calendar parts, Qt dates and text. A DATE is a double that
 * counts whole days from kDayZero, and its fraction is the time of day. For negative days the
 * fraction's magnitude is still the time since that day's midnight, so day_and_time and split_date
 * take day and time apart before any arithmetic or comparison. format_date and parse_date use the
 * locale's short date picture, and parse_date also accepts English month names and AM/PM.
 */
#include "automation/ole_date.h"

#include <cmath>
#include <vector>

#include <QTime>

namespace automation {
namespace {

// Julian day of 30 December 1899, day 0 of the DATE scale.
constexpr qint64 kDayZero = 2415019;

bool time_valid(const DateParts& p) {
    return p.hour >= 0 && p.hour < 24 && p.minute >= 0 && p.minute < 60 && p.second >= 0 &&
           p.second < 60;
}

struct Token {
    enum Kind { Number, Word, Colon } kind;
    QString text;
};

// Digit runs and letter runs become tokens, ':' is kept as its own token, and every other
// character only separates, so "3:05pm" gives 3, :, 05, pm.
std::vector<Token> tokenize(const QString& text) {
    std::vector<Token> tokens;
    for (int i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isDigit()) {
            int j = i;
            while (j < text.size() && text[j].isDigit()) ++j;
            tokens.push_back({Token::Number, text.mid(i, j - i)});
            i = j;
        } else if (c.isLetter()) {
            int j = i;
            while (j < text.size() && text[j].isLetter()) ++j;
            tokens.push_back({Token::Word, text.mid(i, j - i)});
            i = j;
        } else {
            if (c == u':') tokens.push_back({Token::Colon, QStringLiteral(":")});
            ++i;  // any other character separates
        }
    }
    return tokens;
}

// 1..12 for a month name of the locale or of English, long or short; 0 otherwise.
int month_of(const QString& word, const QLocale& locale) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QLocale* l : {&locale, &english}) {
        for (int m = 1; m <= 12; ++m) {
            for (auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                QString name = l->monthName(m, format);
                // Dots are removed because some locales end short month names with one, while a
                // token never holds a dot.
                name.remove(u'.');
                if (name.compare(word, Qt::CaseInsensitive) == 0) return m;
            }
        }
    }
    return 0;
}

int expand_year(const QString& digits) {
    const int year = digits.toInt();
    if (digits.size() > 2) return year;
    // "29" becomes 2029 and "30" becomes 1930; three or more digits are taken as is, so "099" is
    // the year 99.
    return year < 30 ? 2000 + year : 1900 + year;  // the usual two-digit window up to 2029
}

// Order of day, month and year in the locale's short date picture: a string like "dMy".
QString field_order(const QLocale& locale) {
    QString order;
    for (QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        const QChar f = c == u'd' ? u'd' : c == u'M' ? u'M' : c == u'y' ? u'y' : QChar();
        if (!f.isNull() && !order.contains(f)) order += f;
    }
    // A picture that lacks one of the three fields falls back to month, day, year.
    return order.size() == 3 ? order : QStringLiteral("Mdy");
}

}  // namespace

std::optional<Date> make_date(const DateParts& p) {
    const QDate date(p.year, p.month, p.day);
    if (!date.isValid() || !time_valid(p)) return std::nullopt;
    const double days = static_cast<double>(date.toJulianDay() - kDayZero);
    const double fraction = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
    // Worked: day -1 at 06:00 is -(1 + 0.25) = -1.25, with the time extending away from zero like
    // the day.
    const double value = days >= 0 ? days + fraction : days - fraction;
    if (value < kMinDate || value >= kMaxDate) return std::nullopt;
    return Date{value};
}

DateParts split_date(Date date) {
    double days = std::trunc(date.value);
    // The time is the fraction's magnitude in whole seconds, rounded, so -1.25 gives day -1 and
    // 21600 seconds, which is 06:00.
    long long seconds = std::llround(std::fabs(date.value - days) * 86400.0);
    if (seconds >= 86400) {  // rounding reached midnight: time always runs forward
        seconds -= 86400;
        days += 1;
    }
    const QDate d = QDate::fromJulianDay(kDayZero + static_cast<qint64>(days));
    DateParts p;
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p;
}

bool representable(double value) {
    return !std::isnan(value) && value >= kMinDate && value < kMaxDate;
}

namespace {

// The day number and the time of day (0 <= time < 1) of a DATE.
std::pair<double, double> day_and_time(double value) {
    const double day = std::trunc(value);
    return {day, std::fabs(value - day)};
}

double from_day_and_time(double day, double time) { return day >= 0 ? day + time : day - time; }

}  // namespace

std::optional<Date> add_days(Date date, int days) {
    const auto [day, time] = day_and_time(date.value);
    // The day moves while the time stays: 0.25 (day 0, 06:00) minus one day is -1.25, whereas
    // plain addition would give -0.75, which reads as day 0 at 18:00.
    const double value = from_day_and_time(day + days, time);
    if (!representable(value)) return std::nullopt;
    return Date{value};
}

int compare_dates(Date a, Date b) {
    // On one line the moment is day + time: -1.25 (29 December 06:00) becomes -0.75.
    const auto [day_a, time_a] = day_and_time(a.value);
    const auto [day_b, time_b] = day_and_time(b.value);
    const double line_a = day_a + time_a, line_b = day_b + time_b;
    return line_a < line_b ? -1 : line_a > line_b ? 1 : 0;
}

// Adding 0.0 turns the -0.0 that trunc gives for values between -1 and 0 into +0.0.
Date date_only(Date date) { return Date{std::trunc(date.value) + 0.0}; }

Date from_qdate(QDate date) {
    // An invalid or out-of-range date gives a default Date rather than failing.
    if (!date.isValid()) return Date{};
    return make_date({date.year(), date.month(), date.day()}).value_or(Date{});
}

QDate to_qdate(Date date) {
    const DateParts p = split_date(date);
    return QDate(p.year, p.month, p.day);
}

Date from_qdatetime(const QDateTime& datetime) {
    const QDate d = datetime.date();
    const QTime t = datetime.time();
    if (!d.isValid()) return Date{};
    // Milliseconds of the QTime are dropped; only whole seconds are stored.
    return make_date({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()})
        .value_or(Date{});
}

QDateTime to_qdatetime(Date date) {
    const DateParts p = split_date(date);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

Date today() { return from_qdate(QDate::currentDate()); }

std::string format_date(Date date, const QLocale& locale) {
    const DateParts p = split_date(date);
    const bool has_time = p.hour != 0 || p.minute != 0 || p.second != 0;
    // This also holds for values between -1 and 0, since trunc gives zero for them.
    const bool day_zero = std::trunc(date.value) == 0;  // day 0 shows as a time alone
    QString text;
    if (!day_zero) {
        // A two-digit year picture is widened, so M/d/yy becomes M/d/yyyy and years always show
        // four digits.
        QString picture = locale.dateFormat(QLocale::ShortFormat);
        if (!picture.contains(QStringLiteral("yyyy")))
            picture.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        text = locale.toString(QDate(p.year, p.month, p.day), picture);
    }
    if (has_time || day_zero) {
        // Twelve-hour time is chosen when the locale's short time picture has an AM/PM marker;
        // seconds are always shown, and midnight on a non-zero day shows the date alone.
        const bool twelve_hours =
            locale.timeFormat(QLocale::ShortFormat).contains(u'a', Qt::CaseInsensitive);
        const QString picture =
            twelve_hours ? QStringLiteral("h:mm:ss AP") : QStringLiteral("HH:mm:ss");
        if (!text.isEmpty()) text += u' ';
        text += locale.toString(QTime(p.hour, p.minute, p.second), picture);
    }
    return text.toStdString();
}

std::optional<Date> parse_date(std::string_view text, const QLocale& locale) {
    const std::vector<Token> tokens =
        tokenize(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    std::vector<QString> numbers;
    int month_word = 0;
    bool have_time = false;
    DateParts p;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // A number followed by a colon starts the time; a second time, or a colon with no number
        // after it, rejects the text.
        if (t.kind == Token::Number && i + 1 < tokens.size() &&
            tokens[i + 1].kind == Token::Colon) {
            if (have_time || i + 2 >= tokens.size() || tokens[i + 2].kind != Token::Number)
                return std::nullopt;
            have_time = true;
            p.hour = t.text.toInt();
            p.minute = tokens[i + 2].text.toInt();
            i += 2;
            if (i + 2 < tokens.size() && tokens[i + 1].kind == Token::Colon &&
                tokens[i + 2].kind == Token::Number) {
                p.second = tokens[i + 2].text.toInt();
                i += 2;
            }
            if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word) {
                const QString& w = tokens[i + 1].text;
                const bool am = w.compare(QStringLiteral("AM"), Qt::CaseInsensitive) == 0 ||
                                w.compare(locale.amText(), Qt::CaseInsensitive) == 0;
                const bool pm = w.compare(QStringLiteral("PM"), Qt::CaseInsensitive) == 0 ||
                                w.compare(locale.pmText(), Qt::CaseInsensitive) == 0;
                // AM and PM need an hour from 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 3 PM
                // becomes 15.
                if (am || pm) {
                    if (p.hour < 1 || p.hour > 12) return std::nullopt;
                    p.hour = p.hour % 12 + (pm ? 12 : 0);
                    ++i;
                }
            }
        } else if (t.kind == Token::Number) {
            numbers.push_back(t.text);
        } else if (t.kind == Token::Word) {
            // Any other word must be a month name and only one may appear, so an AM/PM word that
            // does not follow a time rejects the text.
            const int m = month_of(t.text, locale);
            if (m == 0 || month_word != 0) return std::nullopt;
            month_word = m;
        } else {
            return std::nullopt;  // a colon that starts no time
        }
    }

    if (numbers.empty() && month_word == 0) {
        if (!have_time) return std::nullopt;  // a time alone sits on day 0
    } else if (month_word != 0) {
        // With a month name exactly two numbers are needed: a first one of three or more digits is
        // the year; otherwise the first is the day and the second the year, so 7 and 05 give day 7
        // of 2005.
        if (numbers.size() != 2) return std::nullopt;
        const bool year_first = numbers[0].size() > 2;
        p.month = month_word;
        p.day = numbers[year_first ? 1 : 0].toInt();
        p.year = expand_year(numbers[year_first ? 0 : 1]);
    } else {
        if (numbers.size() != 3) return std::nullopt;
        // Three numbers follow the locale's order unless the first has more than two digits, which
        // forces year, month, day.
        QString order = numbers[0].size() > 2 ? QStringLiteral("yMd") : field_order(locale);
        for (int i = 0; i < 3; ++i) {
            const QString& n = numbers[static_cast<size_t>(i)];
            if (order[i] == u'd') p.day = n.toInt();
            else if (order[i] == u'M') p.month = n.toInt();
            else p.year = expand_year(n);
        }
    }
    // make_date checks the result, so day 31 in a 30-day month or hour 24 yields no date.
    return make_date(p);
}

}  // namespace automation
