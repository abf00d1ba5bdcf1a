/*
 * Builds a folder object from a folder row's text columns: it parses the cabinet id and turns the
 * no-children flag into hasChildren.
 */
#include "tree_entry.h"

#include "decimal_text.h"

CTreeEntry MakeFolderEntry(std::string_view cabinetText, std::string_view code, std::string_view label,
                           std::string_view noChildrenText) {
    CTreeEntry entry;
    entry.cabinetId = DecimalTextToInt(cabinetText);
    entry.code = code;
    entry.label = label;
    entry.hasChildren = noChildrenText == "1" ? 0 : 1;
    return entry;
}
