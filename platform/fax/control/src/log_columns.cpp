/*
 * Turns a log entry into what one column of the log grid shows. `LogColumnText` maps each column
 * to a field: it splits the stored "yyyy-mm-dd hh:mm:ss" stamps into a date part and a time part,
 * names the kind, and joins the file list with "+". Columns with no text of their own fall back to
 * `LogColumnNumber`, which gives numeric fields as int64 and 0 for the rest. `PlainText` replaces
 * control characters with blanks and malformed UTF-8 with "?", so text sent by a remote station
 * shows as readable text.
 */
#include "fax/log_columns.h"

namespace fax {
namespace {

// "yyyy-mm-dd hh:mm:ss" -> "mm/dd/yyyy" and "hh:mm"; "" stays "".
std::string DatePart(const std::string& moment) {
    // A stamp shorter than "yyyy-mm-dd" shows blank. For example, "2026-12-24 18:05:00" gives
    // "12/24/2026" from offsets 5, 8 and 0.
    if (moment.size() < 10) return {};
    return moment.substr(5, 2) + "/" + moment.substr(8, 2) + "/" + moment.substr(0, 4);
}
std::string TimePart(const std::string& moment) {
    // The stamp must reach through "hh:mm", which is 16 characters. "2026-12-24 18:05:00" gives
    // "18:05".
    if (moment.size() < 16) return {};
    return moment.substr(11, 5);
}

std::string Joined(const std::vector<std::string>& files) {
    std::string text;
    // The "+" goes only between names, so {"a","b"} gives "a+b" and an empty list gives "".
    for (const std::string& f : files) text += (text.empty() ? "" : "+") + f;
    return text;
}

}  // namespace

std::string LogKindName(int kind) {
    switch (kind) {
        case kLogPending: return "Pending";
        case kLogSending: return "Sending";
        case kLogCompleted: return "Completed";
        case kLogFailed: return "Failed";
        case kLogReceived: return "Received";
    }
    // Any kind outside the five known ones shows as empty text.
    return "";
}

std::string PlainText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // C0 control bytes and DEL each become one blank, so "a\tb\x7f" gives "a b ".
        if (c < 0x20 || c == 0x7f) {
            out += ' ';
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // One UTF-8 sequence, kept when it is well formed and is no control character.
        const int length = c >= 0xF0 ? (c < 0xF5 ? 4 : 0) : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        bool ok = length > 0 && i + length <= text.size();
        // Every byte after the lead must have the form 10xxxxxx.
        for (int k = 1; ok && k < length; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // The pairs C2 80 to C2 9F encode U+0080..U+009F, so "c1\xc2\x85x" gives "c1 x".
        if (ok && length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            out += ' ';  // C1 control character
        } else if (ok) {
            out.append(text, i, length);
        } else {
            out += '?';
            i += 1;
            continue;
        }
        i += length;
    }
    return out;
}

// Only numeric fields have a case here. The text columns give 0.
std::int64_t LogColumnNumber(const LogEntry& e, int column) {
    switch (column) {
        case 0: return e.kind;
        case 12: return e.pages;
        case 13: return e.duration_minutes;
        case 14: return e.retry_count;
        case 15: return e.priority;
        case 16: return e.resolution;
        case 17: return e.port;
        case 21: return e.id;
    }
    return 0;
}

std::string LogColumnText(const LogEntry& e, int column) {
    switch (column) {
        case 0: return LogKindName(e.kind);
        case 1: return e.to_name;
        case 2: return e.to_company;
        case 3: return e.to_fax;
        case 4: return e.from_name;
        case 5: return e.from_company;
        case 6: return e.from_fax;
        case 7: return e.from_voice;
        case 8: return DatePart(e.send_at);
        case 9: return TimePart(e.send_at);
        case 10: return DatePart(e.sent_at);
        case 11: return TimePart(e.sent_at);
        // Resolution 0 shows "Low" and any other value shows "Fine".
        case 16: return e.resolution == 0 ? "Low" : "Fine";
        // A port of 0 or less shows blank.
        case 17: return e.port > 0 ? std::to_string(e.port) : "";
        case 18: return PlainText(e.remote_id);
        case 19: return e.comments;
        case 20: return Joined(e.files);
    }
    // In-range columns with no text case (12 to 15 and 21) show their number in decimal. Columns
    // out of range give "".
    if (column >= 0 && column < kLogColumnCount) return std::to_string(LogColumnNumber(e, column));
    return "";
}

}  // namespace fax
