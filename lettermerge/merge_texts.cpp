#include "merge_texts.h"

#include "connect_text.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string Quoted(std::string_view value) {
    // A leading single quote would open a quoted value too, one that a later value could close.
    const bool plain = value.find_first_of(";\"") == std::string_view::npos &&
                       (value.empty() || (kBlanks.find(value.front()) == std::string_view::npos &&
                                          kBlanks.find(value.back()) == std::string_view::npos &&
                                          value.front() != '\''));
    if (plain) return std::string(value);
    std::string text = "\"";
    for (char c : value) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + "\"";
}

}  // namespace

std::string TrimmedValue(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> SplitColumnList(std::string_view text) {
    std::vector<std::string> names;
    std::string rest = TrimmedValue(text);
    std::string_view view = rest;
    while (!view.empty()) {
        const size_t comma = view.find(',');
        const std::string_view part = view.substr(0, comma);
        view = comma == std::string_view::npos ? std::string_view() : view.substr(comma + 1);
        if (!part.empty()) names.push_back(TrimmedValue(part));
    }
    return names;
}

std::string BuildAdoConnectText(std::string_view dataSource, std::string_view user,
                                std::string_view password, bool withPassword) {
    std::string text = "Provider=MSDASQL.1;Persist Security Info=False;";
    text += IsFileDataSource(dataSource) ? "FILEDSN=" : "Data Source=";
    text += Quoted(dataSource);
    text += ";User ID=" + Quoted(user);
    text += ";Password=";
    if (withPassword) text += Quoted(password);
    return text;
}
