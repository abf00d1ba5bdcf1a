// Document labels, dates, the newest-first order of documents under a type, and tooltips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "date_key_order.h"
#include "deferred_queue.h"
#include "doc_label.h"

namespace {

// The text before the first blank is read as year-month-day and written month/day/year, e.g.
// "2004-03-15" → "03/15/2004". A missing month and day leave a leading slash ("2004" → "/2004"),
// but empty text stays empty.
TEST(DocText, FormatDocDate) {
    const std::pair<std::string, std::string> cases[] = {
        {"2004-03-15 10:22:33", "03/15/2004"},
        {"2004-03-15", "03/15/2004"},
        {"1999-12-31 23:59:59.000", "12/31/1999"},
        {"2004", "/2004"},
        {"20", "/20"},
        {"2004-03", "03/2004"},
        {" 2004-03-15", "/"},  // nothing before the first blank
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(FormatDocDate(text), expected) << text;
}

// The date is the first non-empty one of service, document and added date, followed by a blank and
// the title. With no date the label starts with that blank; with no title there is no trailing
// blank.
TEST(DocText, LabelTakesTheFirstDateThereIs) {
    struct Case {
        std::string service, doc, added, title, label;
    };
    const Case cases[] = {
        {"01/02/2005", "03/15/2004", "04/01/2004", "Referral", "01/02/2005 Referral"},
        {"", "03/15/2004", "04/01/2004", "Referral", "03/15/2004 Referral"},
        {"", "", "04/01/2004", "", "04/01/2004"},
        {"", "", "", "Referral", " Referral"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DocLabel(c.service, c.doc, c.added, c.title), c.label);
}

// The year after the second slash moves to the front and the rest of the label is dropped, so
// string comparison orders by year, then month, then day: "03/15/2004 Referral" → "200403/15".
// Text without a leading date comes back unchanged.
TEST(DocText, DateKeyPutsTheYearFirst) {
    EXPECT_EQ(DateKey("03/15/2004 Referral"), "200403/15");
    EXPECT_EQ(DateKey("03/15/2004"), "200403/15");
    EXPECT_EQ(DateKey("03/15/20"), "2003/15");
    EXPECT_EQ(DateKey(" Ref"), " Ref");
    EXPECT_EQ(DateKey(""), "");
}

// The walk over the siblings that the order stands for: before the first smaller key.
std::vector<std::uint32_t> WalkOrder(const std::vector<std::string>& keys) {
    // This is the reference order: each key goes before the first sibling with a smaller key.
    // Larger keys come first, and equal keys keep their arrival order. Ids start at 1 because 0
    // means "at the front".
    std::vector<std::pair<std::string, std::uint32_t>> children;
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        auto at = std::find_if(children.begin(), children.end(),
                               [&](const auto& child) { return child.first < keys[i]; });
        children.insert(at, {keys[i], i + 1});
    }
    std::vector<std::uint32_t> order;
    for (const auto& child : children) order.push_back(child.second);
    return order;
}

// The same through CDateKeyOrder, building the sibling list from its "insert after" answers.
std::vector<std::uint32_t> PlacedOrder(const std::vector<std::string>& keys) {
    CDateKeyOrder placing;
    std::vector<std::uint32_t> children;
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        const std::uint32_t after = placing.Place(keys[i]);
        // An answer of 0 inserts at the front; any other answer inserts right after the node with
        // that id.
        auto at = after == 0 ? children.begin() : std::find(children.begin(), children.end(), after) + 1;
        children.insert(at, i + 1);
        // Each Place must be followed by NodePlaced with the id actually made, so later answers
        // can name that node.
        placing.NodePlaced(i + 1);
    }
    return children;
}

// Here "200403/15" is larger than "200311/02", so Place answers 0 for row 2 and the order is {2,
// 1}.
TEST(DocOrder, NewestFirstWithTiesInRowOrder) {
    // 11/02/2003 then 03/15/2004: the later date goes first whatever order the rows came in.
    EXPECT_EQ(PlacedOrder({DateKey("11/02/2003 A"), DateKey("03/15/2004 B")}), (std::vector<std::uint32_t>{2, 1}));
    // Here the second key is smaller, so it goes after node 1 and the order is {1, 2}.
    EXPECT_EQ(PlacedOrder({DateKey("03/15/2004 B"), DateKey("11/02/2003 A")}), (std::vector<std::uint32_t>{1, 2}));
    // Equal dates keep row order; short and empty labels sort by what they have.
    EXPECT_EQ(PlacedOrder({"200403/15", "200403/15", "", "200403/15"}), (std::vector<std::uint32_t>{1, 2, 4, 3}));
    // Bytes compare unsigned, as the C library compares strings.
    EXPECT_EQ(PlacedOrder({"a", "\xC3\xA9"}), (std::vector<std::uint32_t>{2, 1}));
}

// The pool holds duplicates, an empty key, a non-ASCII byte and a bare year. The fixed seed makes
// every run draw the same lists.
TEST(DocOrder, MatchesTheWalkOverTheSiblings) {
    std::mt19937 random(7);
    const std::string pool[] = {"", " A", "200403/15", "200311/02", "200403/15", "199912/31", "\xC3\xA9t", "2004"};
    for (int round = 0; round < 200; ++round) {
        // Lists of 0 to 39 keys, so the empty list is covered too.
        std::vector<std::string> keys(random() % 40);
        for (auto& key : keys) key = pool[random() % std::size(pool)];
        ASSERT_EQ(PlacedOrder(keys), WalkOrder(keys)) << "round " << round;
    }
}

TEST(DocOrder, AFailedInsertionIsForgotten) {
    CDateKeyOrder placing;
    // NodePlaced(0) reports that no node was made, so the key is not kept: Size stays 0 and "2003"
    // again goes to the front. After node 5 is reported, "2002" is smaller and goes after it.
    EXPECT_EQ(placing.Place("2004"), 0u);
    placing.NodePlaced(0);  // the node could not be made
    EXPECT_EQ(placing.Size(), 0u);
    EXPECT_EQ(placing.Place("2003"), 0u);
    placing.NodePlaced(5);
    EXPECT_EQ(placing.Place("2002"), 5u);
}

// The list is trimmed at both ends, split at commas and empty pieces are dropped. Blanks inside a
// piece are kept, as in " page_count".
TEST(DocText, SplitFieldList) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"Doc_Title,page_count", {"Doc_Title", "page_count"}},
        {"Doc_Title, page_count", {"Doc_Title", " page_count"}},
        {"  doc_title,,page_count , ", {"doc_title", "page_count "}},
        {",", {}},
        {"", {}},
    };
    for (const auto& [text, pieces] : cases) EXPECT_EQ(SplitFieldList(text), pieces) << text;
}

TEST(DocText, Tooltip) {
    DocRow row;
    row.pageCount = "3";
    row.formatDesc = "TIFF";
    row.chartNumber = "C-1";
    row.referenceNumber = "R-9";
    row.docDate = "03/15/2004";
    row.serviceDate = "01/02/2005";
    row.addSysdate = "04/01/2004";
    row.addUserId = "smith";
    row.docTitle = "Referral";
    row.docSize = "1024";
    // Each known field gives a "name: value" line, and the lines are joined by CRLF. Names match
    // regardless of case and show underscores as blanks. A piece with a leading blank, or an
    // unknown name such as "add_user_id" or "title", gives nothing. A repeated field repeats its
    // line.
    const std::pair<std::string, std::string> cases[] = {
        {"Doc_Title,page_count", "doc title: Referral\r\npage count: 3"},
        {"Doc_Title, page_count", "doc title: Referral"},
        {"format,chart_number,reference_number", "format: TIFF\r\nchart number: C-1\r\nreference number: R-9"},
        {"doc_date,service_date,add_sysdate",
         "doc date: 03/15/2004\r\nservice date: 01/02/2005\r\nadd sysdate: 04/01/2004"},
        {"ADD_USER,doc_size", "add user id: smith\r\ndoc size: 1024"},
        {"page_count,page_count", "page count: 3\r\npage count: 3"},
        {"add_user_id,title,nothing", ""},
        {"", ""},
    };
    for (const auto& [fields, tip] : cases) EXPECT_EQ(DocTooltip(SplitFieldList(fields), row), tip) << fields;
    row.docTitle.clear();
    // An empty value still gives its line, with nothing after the colon.
    EXPECT_EQ(DocTooltip(SplitFieldList("doc_title"), row), "doc title: ");
}

TEST(DocText, ImageKeys) {
    // The key is "*." plus what follows the dot in the whole path, not only in the file name
    // ("a.b\\noext"). With no dot the whole path follows "*.", and empty text gives "*.".
    EXPECT_EQ(DocumentImageKey("2004\\03\\page.TIF"), "*.TIF");
    EXPECT_EQ(DocumentImageKey("a.b\\noext"), "*.b\\noext");
    EXPECT_EQ(DocumentImageKey("noext"), "*.noext");
    EXPECT_EQ(DocumentImageKey(""), "*.");
    EXPECT_EQ(DeferredFileImageKey("scan.pdf"), "*.pdf");
    // A deferred file name without a dot comes back unchanged instead of being prefixed.
    EXPECT_EQ(DeferredFileImageKey("README"), "README");
}

}  // namespace
