// The tree window: the tree of cabinets, folders, document types and documents below the
// filter box. It keeps its own selection rules on top of the platform tree (several documents
// of one menu group may be selected with Ctrl or Shift), reports selections, double clicks,
// the Delete key and context-menu commands to its owner control, and gives the nodes their
// images.
#pragma once

#include <cstdint>
#include <string>

#include "item_value.h"
#include "ui/tree_view.h"

class CNIVOR_TreeViewCtrl;

class CDocTreeWnd : public ui::TreeView {
public:
    // The window's styles: buttons, lines, lines at root, no drag and drop, the selection
    // always shown, no tooltips of the tree's own.
    static constexpr std::uint32_t kTreeStyles = ui::TVS_HASBUTTONS | ui::TVS_HASLINES |
                                                 ui::TVS_LINESATROOT | ui::TVS_DISABLEDRAGDROP |
                                                 ui::TVS_SHOWSELALWAYS | ui::TVS_NOTOOLTIPS;

    // Image indexes of the three built-in pictures.
    static constexpr int kFolderImage = 0;
    static constexpr int kDocTypeImage = 1;
    static constexpr int kDocumentImage = 2;

    explicit CDocTreeWnd(CNIVOR_TreeViewCtrl* owner);
    ~CDocTreeWnd() override;

    CNIVOR_TreeViewCtrl* Owner() const { return m_owner; }

    // The image of a node of this kind (1 cabinet ... 4 document) for an icon key: "" gives
    // the kind's default, "*.ext" the desktop's icon for that file type, any other key a bitmap
    // file. Loaded pictures are cached by key.
    int GetIconIndex(int kind, const std::string& iconPath);

    // Deselects every selected node without children but the one kept, reporting documents.
    void ClearOtherSelections(ui::TreeItem keep);
    // Shift-click on a node that is not a document: collapse it when expanded on the first
    // call, otherwise expand it and everything below it.
    void ExpandSubtree(ui::TreeItem node, bool firstCall);
    // The node with this item value at or below start (depth first), or none.
    ui::TreeItem FindNodeByData(ui::TreeItem start, ItemValue value) const;

    // The context menu's items as the host changes them inside the PopupMenu event.
    void RetitleMenuItems(int actionId, const std::string& text);
    void DeleteMenuItems(int actionId);
    void DisableMenuItems(int actionId);

    // The node's item value and kind tests; a missing node is none of the kinds.
    ItemValue ValueOf(ui::TreeItem node) const;
    bool IsCabinetNode(ui::TreeItem node) const { return IsKind(node, NodeKind::Cabinet); }
    bool IsFolderNode(ui::TreeItem node) const { return IsKind(node, NodeKind::Folder); }
    bool IsDocTypeNode(ui::TreeItem node) const { return IsKind(node, NodeKind::DocumentType); }
    bool IsDocumentNode(ui::TreeItem node) const { return IsKind(node, NodeKind::Document); }
    bool IsDeferredFolderNode(ui::TreeItem node) const { return IsKind(node, NodeKind::DeferredFolder); }
    bool IsDeferredFileNode(ui::TreeItem node) const { return IsKind(node, NodeKind::DeferredFile); }

    // The id of the cabinet at the root above the node; its menu group (-1 when the cabinet
    // list has no such cabinet); whether two nodes share a menu group.
    int RootCabinetId(ui::TreeItem node) const;
    int MenuGroupOf(ui::TreeItem node) const;
    bool IsSameMenuGroup(ui::TreeItem a, ui::TreeItem b) const;

private:
    bool IsKind(ui::TreeItem node, NodeKind kind) const;

    CNIVOR_TreeViewCtrl* m_owner;
};
