// The document query's text: code types, literals, the two from clauses and the conditions.
#include <gtest/gtest.h>

#include <string>

#include "doc_query.h"
#include "fill_batches.h"

namespace {

// The cases expect cabinets 1 to 4 to map to five minus the cabinet (1→4, 4→1), 0, 5 to 99 and
// negatives to come back as given, and 100 or more to be capped at 100 (150→100).
TEST(DocQueryText, CodeTypeOf) {
    const std::pair<int, int> cases[] = {{1, 4}, {2, 3}, {3, 2}, {4, 1}, {0, 0}, {5, 5},
                                         {9, 9}, {99, 99}, {100, 100}, {150, 100}, {-3, -3}};
    for (const auto& [cabinet, codeType] : cases) EXPECT_EQ(CodeTypeOf(cabinet), codeType) << cabinet;
}

// A literal is the text in single quotes with each quote inside doubled, so "''" becomes six
// quotes: the outer pair plus two doubled ones. Percent signs come through as they are.
TEST(DocQueryText, TextLiteralsDoubleTheirQuotes) {
    EXPECT_EQ(SqlTextLiteral("O'Neil"), "'O''Neil'");
    EXPECT_EQ(SqlTextLiteral("''"), "''''''");
    EXPECT_EQ(SqlTextLiteral("%d %s"), "'%d %s'");
    EXPECT_EQ(SqlTextLiteral(""), "''");
}

// This is the FROM clause for every server type but "ORACLE". tzo_format is a LEFT JOIN, so
// documents with no matching format still come back.
const std::string kJoinFrom =
    " FROM ((tzo_doc_cab_xref INNER JOIN tzo_document ON tzo_doc_cab_xref.doc_id = tzo_document.doc_id) "
    "INNER JOIN tzo_type ON tzo_document.doc_type_id = tzo_type.id) LEFT JOIN tzo_format ON "
    "tzo_document.format_id = tzo_format.id WHERE ";
// The comma form with the join conditions moved into WHERE. It is expected only when serverType is
// exactly "ORACLE". Its double blanks after FROM and WHERE must match exactly, because the cases
// compare whole strings.
const std::string kCommaFrom =
    " FROM  tzo_doc_cab_xref, tzo_document, tzo_type, tzo_format WHERE  tzo_doc_cab_xref.doc_id = "
    "tzo_document.doc_id AND tzo_document.doc_type_id = tzo_type.id AND tzo_document.format_id = "
    "tzo_format.id AND ";
const std::string kOrder = " order by tzo_type.description, tzo_document.add_sysdate desc";
// Left out only when archived documents are shown. It follows the filter and security conditions
// and comes before the order.
const std::string kNotArchived = " AND tzo_document.archive_flag = 0";

// The statement after its select list.
std::string AfterSelect(const DocQueryNode& node, const DocQueryOptions& options) {
    const std::optional<std::string> sql = BuildDocumentQuery(node, options);
    if (!sql) return "<none>";
    const std::string select = "SELECT DISTINCT tzo_doc_cab_xref.code, tzo_type.description, ";
    // rfind at position 0 finds the prefix only at the start. The rest of the select list is not
    // compared.
    EXPECT_EQ(sql->rfind(select, 0), 0u);
    // The text after the document_location column is returned, so each case compares from FROM
    // onward.
    const std::size_t from = sql->find("tzo_document.document_location") + std::string("tzo_document.document_location").size();
    return sql->substr(from);
}

DocQueryNode Folder(int cabinet, std::string code) {
    DocQueryNode node;
    node.kind = DocQueryNode::Kind::Folder;
    node.cabinetId = cabinet;
    node.code = std::move(code);
    return node;
}

TEST(DocQueryText, ConditionsByNodeAndOptions) {
    // The folder 2/P1 node, but as a type under that folder. The doc type condition comes first
    // and code_type becomes 3.
    DocQueryNode type = Folder(2, "P1");
    type.kind = DocQueryNode::Kind::TypeUnderFolder;
    type.docTypeId = 7;
    // A cabinet node has no code. Its condition uses cabinet_id, and code_type is capped at 100
    // for cabinet 150.
    DocQueryNode cabinet;
    cabinet.kind = DocQueryNode::Kind::Cabinet;
    cabinet.cabinetId = 150;
    DocQueryNode orphanType;
    orphanType.kind = DocQueryNode::Kind::TypeWithoutFolder;
    orphanType.docTypeId = 7;

    DocQueryOptions plain;
    DocQueryOptions oracle;
    oracle.serverType = "ORACLE";
    // The server type is compared case by case, so "oracle" still gets the JOIN form.
    DocQueryOptions oracleLower;
    oracleLower.serverType = "oracle";
    DocQueryOptions filtered;
    // The filter contains OR, so it must be bracketed, or it would escape the folder condition.
    // Its % signs stay as written.
    filtered.docFilter = "tzo_document.doc_id = 1 OR tzo_document.doc_title LIKE '%d%s'";
    DocQueryOptions secured;
    secured.security = true;
    // A login with a quote checks that the user name goes through the same quote doubling
    // ('o''hara').
    secured.loginId = "o'hara";
    // This copies security and login, so isAdmin is the only difference. The admin's statement has
    // no security clause.
    DocQueryOptions admin = secured;
    admin.isAdmin = true;
    DocQueryOptions archived;
    archived.showArchivedDocs = true;

    // Only document types in a group of the logged-in user pass. The clause follows the filter and
    // precedes the archive condition.
    const std::string security =
        " AND tzo_type.id IN (SELECT tzo_type_group_xref.doc_type_id FROM tzo_type_group_xref INNER JOIN "
        "tzo_user_group_xref ON tzo_type_group_xref.group_id = tzo_user_group_xref.group_id WHERE "
        "tzo_user_group_xref.user_name = 'o''hara')";
    struct Case {
        const char* name;
        DocQueryNode node;
        DocQueryOptions options;
        std::string expected;
    };
    const Case cases[] = {
        {"folder", Folder(1, "P1"), plain,
         kJoinFrom + "tzo_doc_cab_xref.code_type=4 AND tzo_doc_cab_xref.code='P1'" + kNotArchived + kOrder},
        {"quoted code", Folder(5, "O'Neil %d"), plain,
         kJoinFrom + "tzo_doc_cab_xref.code_type=5 AND tzo_doc_cab_xref.code='O''Neil %d'" + kNotArchived + kOrder},
        {"type under folder", type, plain,
         kJoinFrom + "tzo_document.doc_type_id=7 AND tzo_doc_cab_xref.code_type=3 AND tzo_doc_cab_xref.code='P1'" +
             kNotArchived + kOrder},
        {"cabinet", cabinet, plain,
         kJoinFrom + "tzo_doc_cab_xref.code_type=100 AND tzo_doc_cab_xref.cabinet_id=150" + kNotArchived + kOrder},
        {"type without folder", orphanType, plain, "<none>"},
        {"oracle", Folder(1, "P1"), oracle,
         kCommaFrom + "tzo_doc_cab_xref.code_type=4 AND tzo_doc_cab_xref.code='P1'" + kNotArchived + kOrder},
        {"oracle in lower case", Folder(1, "P1"), oracleLower,
         kJoinFrom + "tzo_doc_cab_xref.code_type=4 AND tzo_doc_cab_xref.code='P1'" + kNotArchived + kOrder},
        {"filter in brackets", Folder(1, "P1"), filtered,
         kJoinFrom + "tzo_doc_cab_xref.code_type=4 AND tzo_doc_cab_xref.code='P1' AND (tzo_document.doc_id = 1 OR "
                     "tzo_document.doc_title LIKE '%d%s')" + kNotArchived + kOrder},
        {"security", Folder(1, "P1"), secured,
         kJoinFrom + "tzo_doc_cab_xref.code_type=4 AND tzo_doc_cab_xref.code='P1'" + security + kNotArchived + kOrder},
        {"security for an admin", Folder(1, "P1"), admin,
         kJoinFrom + "tzo_doc_cab_xref.code_type=4 AND tzo_doc_cab_xref.code='P1'" + kNotArchived + kOrder},
        {"archived shown", Folder(1, "P1"), archived,
         kJoinFrom + "tzo_doc_cab_xref.code_type=4 AND tzo_doc_cab_xref.code='P1'" + kOrder},
    };
    for (const Case& c : cases) EXPECT_EQ(AfterSelect(c.node, c.options), c.expected) << c.name;
}

// The cases show a comma-separated list matched as whole numbers: "12" opens neither 1 nor 2, and
// "2,5" does not open 25. Blanks, even inside a number ("1 0" opens 10), and empty pieces are
// ignored. An empty list opens nothing.
TEST(FillRules, IsDefaultExpanded) {
    struct Case {
        std::string list;
        int cabinet;
        bool expanded;
    };
    const Case cases[] = {
        {" 2 , 5", 2, true}, {" 2 , 5", 5, true}, {" 2 , 5", 25, false}, {"12", 1, false},
        {"12", 2, false},    {"12", 12, true},    {"1", 1, true},        {"", 1, false},
        {"1, 3", 3, true},   {"1,,3", 3, true},   {"-1", -1, true},     {"1 0", 10, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDefaultExpanded(c.list, c.cabinet), c.expanded) << c.list << " " << c.cabinet;
}

}  // namespace
