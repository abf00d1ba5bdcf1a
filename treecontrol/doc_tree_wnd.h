// The tree window: the tree of cabinets, folders, document types and documents below the
// filter box. Its selection rules, context menus, tooltips and node images come with the tree
// window work; the shell creates it, places it and routes focus and keys to it.
#pragma once

#include "ui/tree_view.h"

class CNIVOR_TreeViewCtrl;

class CDocTreeWnd : public ui::TreeView {
public:
    // The window's styles: buttons, lines, lines at root, no drag and drop, the selection
    // always shown, no tooltips of the tree's own.
    static constexpr std::uint32_t kTreeStyles = ui::TVS_HASBUTTONS | ui::TVS_HASLINES |
                                                 ui::TVS_LINESATROOT | ui::TVS_DISABLEDRAGDROP |
                                                 ui::TVS_SHOWSELALWAYS | ui::TVS_NOTOOLTIPS;

    explicit CDocTreeWnd(CNIVOR_TreeViewCtrl* owner) : m_owner(owner) {}

    CNIVOR_TreeViewCtrl* Owner() const { return m_owner; }

private:
    CNIVOR_TreeViewCtrl* m_owner;
};
