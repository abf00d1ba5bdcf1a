#pragma once
// Cover pages (".pg", ".cpe"): a UTF-8 text template drawn as the first page of a fax. Fields in
// braces are replaced by the job's values, inserted literally: {recipient}, {recipient_company},
// {recipient_fax}, {sender}, {sender_company}, {sender_fax}, {date}, {pages}, {comments}. Any
// other text, braces included, is drawn as written. A line too wide for the page goes on in the
// next line (at a blank where there is one); a value with line breaks spans several lines.
#include "fax/fax_file.h"
#include "fax/page_preparer.h"

#include <string>
#include <vector>

namespace fax {

class CoverPage {
public:
    static constexpr const char* kFontFamily = "DejaVu Sans";
    static constexpr double kPoints = 12.0;

    // FileError naming path when it cannot be read.
    static CoverPage load(const std::string& path);
    explicit CoverPage(std::string text) : text_(std::move(text)) {}

    std::string expand(const CoverFields& fields) const;
    // Normally one page; a comment too long for it goes on in a second.
    std::vector<FaxPage> render(const CoverFields& fields) const;

private:
    std::string text_;
};

} // namespace fax
