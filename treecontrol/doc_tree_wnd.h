// The tree window: the tree of cabinets, folders, document types and documents below the
// filter box. It keeps its own selection rules on top of the platform tree (several documents
// of one menu group may be selected with Ctrl or Shift), reports selections, double clicks,
// the Delete key and context-menu commands to its owner control, and gives the nodes their
// images and document nodes their tooltips. Its context menu is drawn with the icons of its
// items by the icon menu, to which it forwards the menu messages.
#pragma once

#include <cstdint>
#include <string>

#include "icon_menu.h"
#include "item_value.h"
#include "tree_icon_cache.h"
#include "ui/image_list.h"
#include "ui/menu.h"
#include "ui/tool_tip.h"
#include "ui/tree_view.h"

class CNIVOR_TreeViewCtrl;
class CTreeEntry;

namespace ui {
class MenuTracker;
}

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

    // Widest tooltip before its lines wrap.
    static constexpr int kToolTipWidth = 300;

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
    // Shift-click range: selects the siblings from one node to the other, deselects (and
    // reports) every other sibling. False, changing nothing, when the two have different parents.
    bool SelectSiblingRange(ui::TreeItem caret, ui::TreeItem hit);

    // The context menu's items as the host changes them inside the PopupMenu event.
    void RetitleMenuItems(int actionId, const std::string& text);
    void DeleteMenuItems(int actionId);
    void DisableMenuItems(int actionId);

    // Refills the popup menu from the menu rows of the cabinet, node level and selection kind.
    void BuildContextMenu(int cabinetId, int nodeLevel, bool multiple);
    // The right button's menu at a client point (-1, -1: near the window's top-left corner).
    void ShowContextMenu(ui::Point point);
    const ui::Menu& PopupMenu() const { return m_popupMenu; }
    // The owner-draw helper of the popup menu, with the tree's icon strip.
    const CIconMenu& IconMenu() const { return m_iconMenu; }

    // The command id of the last item of a window menu (its Close command): such a menu is
    // never drawn with icons.
    static constexpr unsigned kCloseCommand = 61536;

    // The last left click was a Ctrl or Shift click that may extend a document selection.
    bool MultiSelection() const { return m_multiSelect; }
    const ui::ImageList& Images() const { return m_imageList; }
    ui::ToolTip& DocumentToolTip() { return m_toolTip; }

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

protected:
    int OnCreate() override;
    void OnLButtonDown(std::uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(std::uint32_t flags, ui::Point point) override;
    void OnRButtonDown(std::uint32_t flags, ui::Point point) override;
    void OnRButtonUp(std::uint32_t flags, ui::Point point) override;
    void OnMouseMove(std::uint32_t flags, ui::Point point) override;
    void OnKeyDown(std::uint32_t virtualKey, std::uint32_t repeat, std::uint32_t flags) override;
    bool OnCommand(int id, int code, ui::Window* sender) override;
    bool OnNotifyReflect(const ui::NotifyHeader& header, std::intptr_t* result) override;
    // The menu messages, forwarded to the icon menu.
    void OnInitMenu(ui::Menu& menu) override;
    void OnInitMenuPopup(ui::Menu& popup, unsigned index, bool systemMenu) override;
    void OnMeasureItem(int ctlId, ui::MeasureItemStruct& measure) override;
    void OnDrawItem(int ctlId, ui::DrawItemStruct& draw) override;
    using ui::TreeView::OnDrawItem;
    std::uint32_t OnMenuChar(std::uint32_t character, unsigned flags, ui::Menu& menu) override;

private:
    bool IsKind(ui::TreeItem node, NodeKind kind) const;
    void ApplyClickRules(std::uint32_t flags, ui::Point point);
    void ToggleDocument(ui::TreeItem caret, ui::TreeItem hit);
    void EnsureNodeImages();
    CTreeEntry* DocumentOf(ui::TreeItem node) const;
    CTreeEntry* FolderOf(ui::TreeItem node) const;
    void FireDocumentSelected(ui::TreeItem node);
    void FireDocumentDeselected(ui::TreeItem node);
    void FireCommand(ui::TreeItem node, int cmdId);
    ui::MenuTracker* MenuTracker() const;
    // Runs user input that may expand nodes: a database failure goes to the standard error box.
    template <class Work>
    void ShowingDatabaseErrors(Work&& work);

    CNIVOR_TreeViewCtrl* m_owner;
    ui::ImageList m_imageList{16, 16};
    nivor_treeview::CTreeIconCache m_iconCache{m_imageList};
    ui::ToolTip m_toolTip;
    ui::Menu m_popupMenu;
    CIconMenu m_iconMenu;
    bool m_multiSelect = false;
    ui::TreeItem m_toolTipNode;
};
