// The document query of a node expansion: the select list, the from clause of the server type,
// the node's condition, the host's filter, the security and archive conditions and the order.
// Outside text (codes, the login, the host's filter) never changes the statement's shape: codes
// and the login enter as string literals with their quotes doubled, and the host's filter is
// bracketed so that an OR in it cannot undo the conditions around it (the control sends no
// filter that is not one condition: doc_filter.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The code_type under which documents of a cabinet are filed: cabinets 1 to 4 map to 4 to 1,
// every other id below 100 to itself, 100 and above to 100.
int CodeTypeOf(int cabinetId);

// The text as an SQL string literal: in single quotes, each quote inside doubled.
std::string SqlTextLiteral(std::string_view text);

// What the expanded node selects.
struct DocQueryNode {
    enum class Kind {
        Folder,            // documents filed under a folder's code
        TypeUnderFolder,   // documents of one type under a folder
        Cabinet,           // documents filed under a cabinet of 100 or more
        TypeWithoutFolder  // a type node whose parent is no folder: nothing is selected
    };
    Kind kind = Kind::Folder;
    int cabinetId = 0;  // the folder's (or the type's parent folder's) cabinet, or the cabinet
    int docTypeId = 0;
    std::string code;  // the folder's code
};

struct DocQueryOptions {
    std::string serverType;  // "ORACLE" (exactly) selects the comma join
    std::string docFilter;   // the host's own condition, "" for none
    bool security = false;
    bool isAdmin = false;
    std::string loginId;
    bool showArchivedDocs = false;
};

// The statement, or none when the node has no condition of its own (such a node lists nothing
// rather than sending a statement that selects everything or does not parse).
std::optional<std::string> BuildDocumentQuery(const DocQueryNode& node, const DocQueryOptions& options);
