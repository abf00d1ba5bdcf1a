// The tree's context menu: the rows of tzo_menu for a cabinet, a node level and the single or
// multiple selection, turned into menu items whose command id carries the row's picture in its
// high word and its action in its low word; and the host's changes to the items by action.
#pragma once

#include <string>
#include <string_view>

#include "item_value.h"

class CRecordsetEx;

namespace ui {
class Menu;
}

namespace nivor_treeview {

// The menu rows' node level for a node kind: cabinet 0, folder 1, document type and deferred
// sub-folder 2, document and deferred file 3; -1 for a node of no known kind (no menu).
int MenuNodeLevel(NodeKind kind);

// The menu statement. Both numbers enter it as numbers; the menu type is "M" or "S".
std::string ContextMenuQuery(int cabinetId, int nodeLevel, bool multiple);

// (pic_id AND 0xFFFF) << 16 | (action_id AND 0xFFFF), both read as decimal numbers.
unsigned MenuCommandId(std::string_view actionIdText, std::string_view picIdText);

// Appends one item per row of the menu statement: a separator for the description "-", else a
// text item.
void AppendMenuRows(ui::Menu& menu, CRecordsetEx& rows);

// Each item whose command id's low word equals the action: given the text (and enabled),
// removed, or disabled (not grayed). Separators have id 0, so action 0 reaches them all.
void RetitleMenuItems(ui::Menu& menu, int actionId, const std::string& text);
void DeleteMenuItems(ui::Menu& menu, int actionId);
void DisableMenuItems(ui::Menu& menu, int actionId);

}  // namespace nivor_treeview
