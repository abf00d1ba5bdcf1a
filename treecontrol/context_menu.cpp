/*
 * Builds the tree's context menu from tzo_menu rows and lets the host change its items by action.
 * Each row becomes an item whose command id packs the picture into the high 16 bits and the action
 * into the low 16. MatchesAction compares only the low word, which is how the retitle, delete and
 * disable helpers reach every item of one action, whatever its picture.
 */
#include "context_menu.h"

#include "decimal_text.h"
#include "recordset_ex.h"
#include "ui/menu.h"

namespace nivor_treeview {

namespace {

bool MatchesAction(unsigned commandId, int actionId) {
    // The high word, which holds the picture, is masked off before comparing.
    return static_cast<int>(commandId & 0xFFFFu) == actionId;
}

}  // namespace

int MenuNodeLevel(NodeKind kind) {
    switch (kind) {
        case NodeKind::Cabinet: return 0;
        case NodeKind::Folder: return 1;
        case NodeKind::DocumentType:
        case NodeKind::DeferredFolder: return 2;
        case NodeKind::Document:
        case NodeKind::DeferredFile: return 3;
        // None, like any value outside the cases, falls through to -1.
        case NodeKind::None: break;
    }
    return -1;
}

std::string ContextMenuQuery(int cabinetId, int nodeLevel, bool multiple) {
    // Both numbers are formatted with std::to_string, so only digits and a sign enter the
    // statement.
    return "select node_level, description, action_id, pic_id from tzo_menu, tzo_cab_menu_xref "
           "WHERE tzo_menu.menu_id = tzo_cab_menu_xref.menu_id AND tzo_cab_menu_xref.cabinet_id=" +
           std::to_string(cabinetId) + " AND tzo_menu.node_level=" + std::to_string(nodeLevel) +
           " AND tzo_menu.menu_type='" + (multiple ? "M" : "S") +
           "' order by tzo_menu.menu_type, seq_id";
}

unsigned MenuCommandId(std::string_view actionIdText, std::string_view picIdText) {
    const auto action = static_cast<unsigned>(DecimalTextToInt(actionIdText));
    const auto pic = static_cast<unsigned>(DecimalTextToInt(picIdText));
    // Action "21" with picture "4" gives 4 << 16 | 21 = 262165. A value above 0xFFFF keeps only
    // its low 16 bits.
    return (pic & 0xFFFFu) << 16 | (action & 0xFFFFu);
}

void AppendMenuRows(ui::Menu& menu, CRecordsetEx& rows) {
    for (; !rows.IsEOF(); rows.MoveNext()) {
        // Field 1 is the description, and fields 2 and 3 are action_id and pic_id; node_level in
        // field 0 is not read.
        const std::string description = rows.GetFieldText(1);
        if (description == "-") {
            menu.AppendMenu(ui::MF_SEPARATOR, 0);
            continue;
        }
        menu.AppendMenu(ui::MF_STRING, MenuCommandId(rows.GetFieldText(2), rows.GetFieldText(3)), description);
    }
}

void RetitleMenuItems(ui::Menu& menu, int actionId, const std::string& text) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const unsigned id = menu.GetMenuItemID(i);
        // Replaces the item at this position with the new text, enabled, and keeps its command id
        // so later lookups by action still find it.
        if (MatchesAction(id, actionId))
            menu.ModifyMenu(static_cast<unsigned>(i), ui::MF_BYPOSITION | ui::MF_STRING | ui::MF_ENABLED, id, text);
    }
}

void DeleteMenuItems(ui::Menu& menu, int actionId) {
    // After a removal the item that moved up into the freed position is looked at next.
    for (int i = 0; i < menu.GetMenuItemCount();) {
        if (MatchesAction(menu.GetMenuItemID(i), actionId)) {
            menu.RemoveMenu(static_cast<unsigned>(i), ui::MF_BYPOSITION);
        } else {
            ++i;
        }
    }
}

void DisableMenuItems(ui::Menu& menu, int actionId) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        // MF_DISABLED without MF_GRAYED.
        if (MatchesAction(menu.GetMenuItemID(i), actionId))
            menu.EnableMenuItem(static_cast<unsigned>(i), ui::MF_BYPOSITION | ui::MF_DISABLED);
    }
}

}  // namespace nivor_treeview
