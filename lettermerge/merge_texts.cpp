#include "merge_texts.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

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
