/*
 * Assembles the SQL text that lists a node's documents. BuildDocumentQuery appends, in this order:
 * the seventeen-column select list, one of two from clauses chosen by server type, the node's own
 * condition built with CodeTypeOf and FolderCondition, the bracketed host filter, the group
 * security and archive conditions, and the sort. Both from clauses end ready for a condition, so
 * the node's condition follows without a joining word. Codes and the login enter through
 * SqlTextLiteral, and numbers enter through std::to_string.
 */
#include "doc_query.h"

int CodeTypeOf(int cabinetId) {
    switch (cabinetId) {
        // Cabinet 2 gives 3, 50 gives 50 and 250 gives 100. Ids below 1 are under 100, so they are
        // kept as they are.
        case 1: return 4;
        case 2: return 3;
        case 3: return 2;
        case 4: return 1;
        default: return cabinetId < 100 ? cabinetId : 100;
    }
}

std::string SqlTextLiteral(std::string_view text) {
    // Only the single quote is doubled: "O'Neil" gives 'O''Neil' and "" gives ''. Backslashes pass
    // unchanged.
    std::string literal = "'";
    for (const char c : text) {
        literal += c;
        if (c == '\'') literal += '\'';
    }
    literal += '\'';
    return literal;
}

namespace {

// Column 0 is the code, and columns 1 to 16 follow DocRow's member order. DISTINCT drops a row
// only when all seventeen values agree.
constexpr std::string_view kSelectList =
    "SELECT DISTINCT tzo_doc_cab_xref.code, tzo_type.description, tzo_document.add_sysdate, "
    "tzo_document.doc_title, tzo_document.page_count, tzo_format.description AS format_desc, "
    "tzo_document.chart_number, tzo_document.reference_number, tzo_document.doc_date, "
    "tzo_document.service_date, tzo_document.add_user_id, tzo_document.doc_type_id, "
    "tzo_document.doc_id, tzo_type.icon_location AS type_icon, tzo_format.icon_location AS doc_icon, "
    "tzo_document.doc_size, tzo_document.document_location";

// Used for "ORACLE". These are plain inner joins in WHERE, so a document whose format_id has no
// tzo_format row is left out.
constexpr std::string_view kCommaJoin =
    " FROM  tzo_doc_cab_xref, tzo_document, tzo_type, tzo_format WHERE  tzo_doc_cab_xref.doc_id = "
    "tzo_document.doc_id AND tzo_document.doc_type_id = tzo_type.id AND tzo_document.format_id = "
    "tzo_format.id AND ";

// Used for every other server. The format is a LEFT JOIN, so such a document stays, with null
// format_desc and doc_icon.
constexpr std::string_view kJoinForm =
    " FROM ((tzo_doc_cab_xref INNER JOIN tzo_document ON tzo_doc_cab_xref.doc_id = "
    "tzo_document.doc_id) INNER JOIN tzo_type ON tzo_document.doc_type_id = tzo_type.id) LEFT JOIN "
    "tzo_format ON tzo_document.format_id = tzo_format.id WHERE ";

// Cabinet 1 and code "A1" give "tzo_doc_cab_xref.code_type=4 AND tzo_doc_cab_xref.code='A1'".
std::string FolderCondition(int cabinetId, const std::string& code) {
    return "tzo_doc_cab_xref.code_type=" + std::to_string(CodeTypeOf(cabinetId)) +
           " AND tzo_doc_cab_xref.code=" + SqlTextLiteral(code);
}

}  // namespace

std::optional<std::string> BuildDocumentQuery(const DocQueryNode& node, const DocQueryOptions& options) {
    std::string sql(kSelectList);
    // The comparison is exact and case-sensitive, so "oracle" takes the join form.
    sql += options.serverType == "ORACLE" ? kCommaJoin : kJoinForm;
    switch (node.kind) {
        case DocQueryNode::Kind::Folder:
            sql += FolderCondition(node.cabinetId, node.code);
            break;
        case DocQueryNode::Kind::TypeUnderFolder:
            sql += "tzo_document.doc_type_id=" + std::to_string(node.docTypeId) + " AND " +
                   FolderCondition(node.cabinetId, node.code);
            break;
        case DocQueryNode::Kind::Cabinet:
            sql += "tzo_doc_cab_xref.code_type=" + std::to_string(CodeTypeOf(node.cabinetId)) +
                   " AND tzo_doc_cab_xref.cabinet_id=" + std::to_string(node.cabinetId);
            break;
        case DocQueryNode::Kind::TypeWithoutFolder:
            // The caller gets no text at all, rather than a statement that has no node condition.
            return std::nullopt;
    }
    // The brackets make a filter such as "a OR b" act as one term ANDed after the node's
    // condition.
    if (!options.docFilter.empty()) sql += " AND (" + options.docFilter + ")";
    // Admins, and every login when security is off, see all types. Other logins see only types
    // linked to a group of their login.
    if (options.security && !options.isAdmin) {
        sql += " AND tzo_type.id IN (SELECT tzo_type_group_xref.doc_type_id FROM tzo_type_group_xref "
               "INNER JOIN tzo_user_group_xref ON tzo_type_group_xref.group_id = "
               "tzo_user_group_xref.group_id WHERE tzo_user_group_xref.user_name = " +
               SqlTextLiteral(options.loginId) + ")";
    }
    if (!options.showArchivedDocs) sql += " AND tzo_document.archive_flag = 0";
    // Grouped by type description, with the newest added document first within each type.
    sql += " order by tzo_type.description, tzo_document.add_sysdate desc";
    return sql;
}
