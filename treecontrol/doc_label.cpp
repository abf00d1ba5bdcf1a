/*
 * Turns the text columns of a document row into what the tree shows. FormatDocDate rewrites a
 * stored date, DocLabel picks one of the three dates and appends the title, and DateKey moves a
 * label's year in front so that plain string comparison goes by year, then month and day.
 * SplitFieldList and DocTooltip build a row's tooltip from a comma list of column names, and
 * DocumentImageKey gives a document's icon key from its extension.
 */
#include "doc_label.h"

#include <algorithm>
#include <cctype>

std::string FormatDocDate(std::string_view text) {
    if (text.empty()) return "";
    // "yyyy-mm-dd ..." becomes "mm/dd/yyyy": the part after the year, a slash, the year.
    const std::string_view date = text.substr(0, text.find(' '));
    std::string formatted;
    formatted.reserve(date.size() + 1);
    // A date of five characters or fewer adds nothing here, so "2004" yields only "/" and the
    // year.
    if (date.size() > 5) formatted.append(date.substr(5));
    formatted += '/';
    formatted.append(date.substr(0, 4));
    std::replace(formatted.begin(), formatted.end(), '-', '/');
    return formatted;
}

std::string DocLabel(const std::string& serviceDate, const std::string& docDate,
                     const std::string& addSysdate, const std::string& title) {
    // Service "", doc "05/06/2004" and title "Scan" give "05/06/2004 Scan". All three dates empty
    // with a title gives " Scan", with a leading blank.
    std::string label = !serviceDate.empty() ? serviceDate : !docDate.empty() ? docDate : addSysdate;
    if (!title.empty()) {
        label += ' ';
        label += title;
    }
    return label;
}

std::string DateKey(std::string_view label) {
    std::string key;
    // "05/06/2004 Scan" gives "2004" then "05/06", so "200405/06". A label of six characters or
    // fewer keeps only its first five.
    if (label.size() > 6) key.assign(label.substr(6, 4));
    key.append(label.substr(0, 5));
    return key;
}

std::vector<std::string> SplitFieldList(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::vector<std::string> pieces;
    // " a, b ,,c " is trimmed to "a, b ,,c" and cut into "a", " b ", "" and "c"; the empty piece
    // is dropped. A trailing comma leaves an empty rest, which ends the loop.
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        if (!piece.empty()) pieces.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return pieces;
}

namespace {

struct TooltipLine {
    std::string_view name;
    std::string_view text;
    // A member pointer into DocRow, so each table row names the column its line shows.
    std::string DocRow::*value;
};

constexpr TooltipLine kTooltipLines[] = {
    {"page_count", "\r\npage count: ", &DocRow::pageCount},
    {"format", "\r\nformat: ", &DocRow::formatDesc},
    {"chart_number", "\r\nchart number: ", &DocRow::chartNumber},
    {"reference_number", "\r\nreference number: ", &DocRow::referenceNumber},
    {"doc_date", "\r\ndoc date: ", &DocRow::docDate},
    {"service_date", "\r\nservice date: ", &DocRow::serviceDate},
    {"add_sysdate", "\r\nadd sysdate: ", &DocRow::addSysdate},
    {"add_user", "\r\nadd user id: ", &DocRow::addUserId},
    {"doc_title", "\r\ndoc title: ", &DocRow::docTitle},
    {"doc_size", "\r\ndoc size: ", &DocRow::docSize},
};

}  // namespace

std::string DocTooltip(const std::vector<std::string>& fields, const DocRow& row) {
    std::string tip;
    for (const std::string& field : fields) {
        std::string name = field;
        // Names are lowered but not trimmed, so " page_count" matches no line. A name listed twice
        // gives its line twice.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const TooltipLine& line : kTooltipLines) {
            if (name != line.name) continue;
            tip += line.text;
            tip += row.*line.value;
        }
    }
    // Each line opens with "\r\n", so a non-empty tip is always longer than two and loses exactly
    // its leading break. A list with no known name gives "".
    if (tip.size() > 2) tip.erase(0, 2);
    return tip;
}

std::string DocumentImageKey(std::string_view location) {
    // Takes the last dot anywhere in the location: "scan.TIF" gives "*.TIF" with its case kept,
    // and "file." gives "*.".
    const std::size_t dot = location.rfind('.');
    return "*." + std::string(dot == std::string_view::npos ? location : location.substr(dot + 1));
}
