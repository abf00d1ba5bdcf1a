// How a document row becomes a tree node's text and tooltip, and the key by which documents
// stand newest first under their type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The document query's columns 1 to 16 as text, in the order the query selects them.
struct DocRow {
    std::string typeDescription;
    std::string addSysdate;
    std::string docTitle;
    std::string pageCount;
    std::string formatDesc;
    std::string chartNumber;
    std::string referenceNumber;
    std::string docDate;
    std::string serviceDate;
    std::string addUserId;
    std::string docTypeId;
    std::string docId;
    std::string typeIcon;
    std::string docIcon;
    std::string docSize;
    std::string documentLocation;
};

// "YYYY-MM-DD hh:mm:ss" to "MM/DD/YYYY"; any other shape gets the same rearrangement (the part
// before the first blank, "-" made "/", from the sixth character on, "/", then its first four
// characters), so "2004" gives "/2004". "" stays "".
std::string FormatDocDate(std::string_view text);

// The node text: the first non-empty of the three converted dates (service, document, added),
// then one blank and the title when there is one.
std::string DocLabel(const std::string& serviceDate, const std::string& docDate,
                     const std::string& addSysdate, const std::string& title);

// Characters 6 to 9, then the first five: "MM/DD/YYYY ..." gives "YYYYMM/DD". Shorter texts give
// shorter keys.
std::string DateKey(std::string_view label);

// The field names of a tooltip: the whole text trimmed, cut at every ","; pieces keep their own
// blanks; empty pieces are dropped.
std::vector<std::string> SplitFieldList(std::string_view text);

// The tooltip of a row (dates already converted) for the pieces of SplitFieldList: one line per
// known name (case ignored), in list order; the leading line break is dropped.
std::string DocTooltip(const std::vector<std::string>& fields, const DocRow& row);

// Image key of a document file: "*." and the text after the last "." of its location, or "*."
// and the whole location when it has none.
std::string DocumentImageKey(std::string_view location);
