// The object behind a folder node or a document node.
#pragma once

#include <string>
#include <string_view>

#include "entry_text.h"

class CTreeEntry {
public:
    int index = 0;        // position in its object array
    int id = 0;           // document id (document objects)
    int cabinetId = 0;    // cabinet the folder belongs to
    int hasChildren = 0;  // 1: the node gets an expand button
    CEntryText code;
    CEntryText label;
    CEntryText tooltip;
};

// A folder object from the first four columns of a folder statement's row: cabinet id (decimal
// text), code, label, and "1" exactly when the folder has no children.
CTreeEntry MakeFolderEntry(std::string_view cabinetText, std::string_view code, std::string_view label,
                           std::string_view noChildrenText);
