#include "query_expression.h"

#include <chrono>
#include <cstddef>

#include <QDateTime>

#include "os/clock.h"

namespace faxdesk {
namespace {

// A number as the query text may start with one: optional blanks, an optional sign, decimal
// digits, optional blanks.
bool IsNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digits) return false;
    while (i < text.size() && text[i] == ' ') ++i;
    return i == text.size();
}

std::string DateText(QDate date) { return date.toString(QStringLiteral("MM/dd/yyyy")).toStdString(); }

std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

// A field entry: the field compared with the value as it stands, or "" without a value.
std::string FieldEquals(const char* field, const std::string& value) {
    if (value.empty()) return {};
    return std::string(field) + "=" + Quoted(value);
}

std::string Dated(const char* field, const char* op, QDate date, const char* tail = "") {
    return std::string(field) + op + "CTOD(" + Quoted(DateText(date)) + ")" + tail;
}

std::string EntryExpression(int entry, const QueryFields& fields, QDate today) {
    const QDate week_ago = today.addDays(-7);
    switch (entry) {
        case 0: return "LOG>=1";
        case 1: return "LOG=1";
        case 2: return "LOG=2";
        case 3: return "LOG=4";
        case 4: return "LOG=8";
        case 5: return "LOG=16";
        case 6: return FieldEquals("FromLine", fields.sender_name);
        case 7: return FieldEquals("DestName", fields.to);
        case 8: return FieldEquals("ToCompany", fields.company);
        case 9: return FieldEquals("DestFax", fields.fax_number);
        case 10: return Dated("SentDate", "=", today);
        case 11: return Dated("SentDate", ">=", week_ago);
        case 12: return Dated("SentDate", "<", week_ago);
        case 13: return Dated("SendDate", "=", today);
        case 14: return Dated("SendDate", ">=", week_ago);
        case 15: return Dated("SendDate", "<", week_ago);
        case 16: return Dated("SendDate", "=", today, " .AND. Log=8");
        case 17: return Dated("SendDate", ">=", week_ago, " .AND. Log=8");
        case 18: return "Duration>2";
        case 19: return "RetryCount>1";
        case 20: return "Priority=1";
    }
    return {};
}

}  // namespace

std::string QueryExpression(const std::string& text, const QueryFields& fields, QDate today) {
    if (text.empty()) return {};
    const std::size_t stop = text.find('.');
    // Position counted from 1: a full stop later than the third character is no entry number.
    if (stop == std::string::npos || stop + 1 > 3) return text;
    const std::string number = text.substr(0, stop);
    if (!IsNumber(number)) return text;
    // Only the plain texts "0" to "20" name an entry; " 5", "05" or "+5" are numbers of no entry.
    for (int entry = 0; entry <= 20; ++entry)
        if (number == std::to_string(entry)) return EntryExpression(entry, fields, today);
    return {};
}

std::string QueryExpression(const std::string& text, const QueryFields& fields) {
    const auto now = os::clock().now();
    const auto msecs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const QDate today = QDateTime::fromMSecsSinceEpoch(msecs).date();  // local date
    return QueryExpression(text, fields, today);
}

}  // namespace faxdesk
