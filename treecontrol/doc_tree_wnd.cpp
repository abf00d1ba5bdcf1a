/*
 * Implements the tree window's behaviour on top of the platform tree. Each node's item data is an
 * ItemValue whose kind and index lead, through the owner control's cabinet, folder and document
 * lists, to the entry the node stands for. Events and commands go to the owner with that entry's
 * id or code, or with the node handle. Left clicks pass through ApplyClickRules, which sets
 * m_multiSelect, the flag that ShowContextMenu later uses to pick the menu rows. Input that can
 * expand nodes runs inside ShowingDatabaseErrors, because expansion reaches the owner's database
 * query through TVN_ITEMEXPANDING. m_iconCache is built on m_imageList, so m_imageList must stay
 * declared before it.
 */
#include "doc_tree_wnd.h"

#include "icon_menu_pictures.h"
#include "ui/menu_owner.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "automation/control_site.h"
#include "context_menu.h"
#include "db_exception.h"
#include "nivor_treeview_ctrl.h"
#include "node_images.h"
#include "recordset_ex.h"
#include "tree_entry.h"
#include "ui/dialogs.h"
#include "ui/keys.h"
#include "ui/menu_tracker.h"

namespace {

// The handle's own value, narrowed to 32 bits, is what the deferred-file events carry to identify
// a node.
std::int32_t HandleValue(ui::TreeItem node) { return static_cast<std::int32_t>(node.value()); }

}  // namespace

CDocTreeWnd::CDocTreeWnd(CNIVOR_TreeViewCtrl* owner) : m_owner(owner) {
    // The strip is loaded before any menu exists, so every context menu can be drawn with its
    // items' icons.
    m_iconMenu.LoadIconStrip(nivor_treeview::kIconStripResource);
}

CDocTreeWnd::~CDocTreeWnd() = default;

// --- creation and images ----------------------------------------------------------------------

int CDocTreeWnd::OnCreate() {
    // A failed platform creation returns -1 before any image or tooltip work is done.
    if (TreeView::OnCreate() == -1) return -1;
    EnsureNodeImages();
    // The list is filled before it is attached, so the tree never shows a node without its
    // built-in pictures.
    SetImageList(&m_imageList);
    // The window may be made again for the same object: the tip window stays.
    if (!m_toolTip.IsCreated()) m_toolTip.Create(this);
    m_toolTip.Activate(true);
    // One tool covers the whole window with empty text; OnMouseMove sets each document's text and
    // turns the tip on.
    m_toolTip.AddTool(this, "");
    m_toolTip.SetMaxTipWidth(kToolTipWidth);
    return 0;
}

void CDocTreeWnd::EnsureNodeImages() {
    // Once per window object, so cached images keep their indexes whatever happens to the window.
    if (m_imageList.GetImageCount() != 0) return;
    m_imageList.SetBkColor(ui::RGB(255, 255, 255));
    // The strip is added to the empty list, so its pictures hold the list's lowest indexes.
    m_imageList.Add(nivor_treeview::NodeImageStrip(), nivor_treeview::kNodeImageMask);
}

int CDocTreeWnd::GetIconIndex(int kind, const std::string& iconPath) {
    // This may run before OnCreate, so the built-in pictures are ensured here too.
    EnsureNodeImages();
    // An empty key or a "*.ext" key needs no file, so it goes to the cache unchanged.
    if (iconPath.empty() || iconPath.front() == '*') return m_iconCache.IndexFor(kind, iconPath);
    // A picture file stored as a Windows path is read where the path map puts it; an unmapped
    // one is not read at all.
    const std::optional<std::string> local = m_owner->PathMap().map(iconPath);
    // An unmapped path is looked up under the empty key, the same as a node without an icon.
    return m_iconCache.IndexFor(kind, local ? *local : std::string());
}

// --- node model ---------------------------------------------------------------------------------

ItemValue CDocTreeWnd::ValueOf(ui::TreeItem node) const {
    return static_cast<ItemValue>(GetItemData(node));
}

bool CDocTreeWnd::IsKind(ui::TreeItem node, NodeKind kind) const {
    // Validity is tested before the item data is read, which is why a missing node is none of the
    // kinds.
    return IsValid(node) && IsItemKind(ValueOf(node), kind);
}

CTreeEntry* CDocTreeWnd::DocumentOf(ui::TreeItem node) const {
    // A document node's item index is its position in the owner's document list; any other node
    // gives null.
    return IsDocumentNode(node) ? m_owner->Documents().At(ItemIndex(ValueOf(node))) : nullptr;
}

CTreeEntry* CDocTreeWnd::FolderOf(ui::TreeItem node) const {
    return IsFolderNode(node) ? m_owner->Folders().At(ItemIndex(ValueOf(node))) : nullptr;
}

int CDocTreeWnd::RootCabinetId(ui::TreeItem node) const {
    // An invalid node gives 0. The root's item index is taken as the cabinet id, so a root node
    // gives its own id.
    if (!IsValid(node)) return 0;
    while (ui::TreeItem parent = GetParentItem(node)) node = parent;
    return ItemIndex(ValueOf(node));
}

int CDocTreeWnd::MenuGroupOf(ui::TreeItem node) const {
    const int position = m_owner->Cabinets().FindFirst(RootCabinetId(node));
    // A node whose root cabinet is not in the list gets -1, so two such nodes count as one menu
    // group.
    return position < 0 ? -1 : m_owner->Cabinets().At(position).menuGroup;
}

bool CDocTreeWnd::IsSameMenuGroup(ui::TreeItem a, ui::TreeItem b) const {
    return MenuGroupOf(a) == MenuGroupOf(b);
}

ui::TreeItem CDocTreeWnd::FindNodeByData(ui::TreeItem start, ItemValue value) const {
    if (!IsValid(start)) return {};
    // Pre-order: start is checked before its children, and the first child's subtree before the
    // next child's. The recursion depth follows the tree depth.
    if (ValueOf(start) == value) return start;
    for (ui::TreeItem child = GetChildItem(start); child; child = GetNextSiblingItem(child)) {
        if (ui::TreeItem hit = FindNodeByData(child, value)) return hit;
    }
    return {};
}

// --- events -------------------------------------------------------------------------------------

void CDocTreeWnd::FireDocumentSelected(ui::TreeItem node) {
    // A non-document node reports nothing. The second argument is always empty here.
    if (const CTreeEntry* doc = DocumentOf(node)) m_owner->FireDocumentSelected(doc->id, "");
}

void CDocTreeWnd::FireDocumentDeselected(ui::TreeItem node) {
    if (const CTreeEntry* doc = DocumentOf(node)) m_owner->FireDocumentDeselected(doc->id, "");
}

template <class Work>
void CDocTreeWnd::ShowingDatabaseErrors(Work&& work) {
    // Only CDbException is caught. The work stops where it threw and the box shows the failure
    // text; any other exception passes on.
    try {
        work();
    } catch (const CDbException& e) {
        m_owner->ShowMessage(e.FailureText(), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    }
}

// --- selection ----------------------------------------------------------------------------------

void CDocTreeWnd::OnLButtonDown(std::uint32_t flags, ui::Point point) {
    ShowingDatabaseErrors([&] { ApplyClickRules(flags, point); });
}

void CDocTreeWnd::ApplyClickRules(std::uint32_t flags, ui::Point point) {
    // Reset on every left click, so a plain click ends multiple selection for the next context
    // menu.
    m_multiSelect = false;
    const ui::TreeItem caret = GetCaretItem();
    std::uint32_t where = 0;
    const ui::TreeItem hit = HitTest(point, &where);
    const bool ctrl = (flags & ui::MK_CONTROL) != 0;
    const bool shift = (flags & ui::MK_SHIFT) != 0;

    // Multi-select needs the old caret and the clicked node to both be documents of one menu
    // group, Ctrl or Shift held, and the owner's DocMultiSelect on.
    if (caret && hit && (ctrl || shift) && IsDocumentNode(hit) && IsDocumentNode(caret) &&
        m_owner->GetDocMultiSelect() != 0 && IsSameMenuGroup(hit, caret))
        m_multiSelect = true;

    // Ctrl on a non-document, or on empty space, only expands. The selection is left alone and the
    // platform tree never sees the click.
    if (ctrl && !IsDocumentNode(hit)) {
        if (hit) Expand(hit, ui::TVE_EXPAND);
        return;
    }
    if (ctrl && m_multiSelect) {
        ToggleDocument(caret, hit);
        return;
    }
    // The range call reports the siblings it deselects; only the clicked node is reported as
    // selected.
    if (shift && m_multiSelect) {
        if (SelectSiblingRange(caret, hit)) FireDocumentSelected(hit);
        return;
    }

    // From here on, a Ctrl or Shift click that did not qualify behaves as a plain click.
    if (!hit) {
        TreeView::OnLButtonDown(flags, point);
        return;
    }
    // The new selection is set and other marks are cleared before any event. The old caret's
    // deselection is then reported before the new node's selection.
    SelectItem(hit);
    ClearOtherSelections(hit);
    if (IsDocumentNode(caret) && caret != hit) FireDocumentDeselected(caret);
    if (IsDocumentNode(hit)) FireDocumentSelected(hit);
    if (IsDeferredFileNode(caret) && caret != hit) m_owner->FireDeferDocDeselected(HandleValue(caret));
    if (IsDeferredFileNode(hit)) m_owner->FireDeferDocSelected(HandleValue(hit));
    // Shift on a non-document selects it, then collapses or expands its whole subtree without
    // passing the click on.
    if (shift && !IsDocumentNode(hit)) {
        ExpandSubtree(hit, true);
        return;
    }
    // A click on the label also toggles expansion, and the platform still gets the click.
    if (where & ui::TVHT_ONITEMLABEL) Expand(hit, ui::TVE_TOGGLE);
    TreeView::OnLButtonDown(flags, point);
}

void CDocTreeWnd::ToggleDocument(ui::TreeItem caret, ui::TreeItem hit) {
    const bool hitWasSelected = IsItemSelected(hit);
    const bool caretWasSelected = IsItemSelected(caret);
    SelectItem(hit);  // the platform takes the old caret's mark
    // If hit was unmarked and the caret marked, hit ends up marked, the caret's mark is restored,
    // and hit is reported selected.
    SetItemSelected(hit, !hitWasSelected);
    if (caret != hit) SetItemSelected(caret, caretWasSelected);
    const bool hitSelected = IsItemSelected(hit);
    if (hitSelected) {
        FireDocumentSelected(hit);
    } else {
        FireDocumentDeselected(hit);
    }
    // Reported when the caret was unmarked before the click and the clicked node is now marked.
    if (!caretWasSelected && hitSelected && caret != hit) FireDocumentDeselected(caret);
}

bool CDocTreeWnd::SelectSiblingRange(ui::TreeItem caret, ui::TreeItem hit) {
    if (!IsValid(caret) || !IsValid(hit)) return false;
    // Root nodes have no parent, so their siblings are walked from the root item.
    const ui::TreeItem parent = GetParentItem(caret);
    if (parent != GetParentItem(hit)) return false;
    std::vector<ui::TreeItem> siblings;
    for (ui::TreeItem s = parent ? GetChildItem(parent) : GetRootItem(); s; s = GetNextSiblingItem(s))
        siblings.push_back(s);
    const auto position = [&](ui::TreeItem node) {
        return std::find(siblings.begin(), siblings.end(), node) - siblings.begin();
    };
    // Both nodes share the parent, so both positions are found in the list.
    const std::ptrdiff_t from = position(caret);
    const std::ptrdiff_t to = position(hit);
    const std::ptrdiff_t first = std::min(from, to);
    const std::ptrdiff_t last = std::max(from, to);
    std::vector<ui::TreeItem> outside;
    for (std::ptrdiff_t i = 0; i < std::ssize(siblings); ++i) {
        // With siblings A to E, caret B and hit D, the nodes B, C and D are marked, and A and E
        // are unmarked and reported. Marking the range reports nothing.
        if (i >= first && i <= last) {
            SetItemSelected(siblings[std::size_t(i)], true);
        } else {
            outside.push_back(siblings[std::size_t(i)]);
        }
    }
    // Every mark is set before the first report, so a host reading the selection sees the new one.
    for (const ui::TreeItem s : outside) SetItemSelected(s, false);
    for (const ui::TreeItem s : outside) FireDocumentDeselected(s);
    return true;
}

void CDocTreeWnd::ClearOtherSelections(ui::TreeItem keep) {
    std::vector<ui::TreeItem> marked;
    std::vector<ui::TreeItem> pending;
    // Iterative, so a deep tree does not deepen the call stack.
    for (ui::TreeItem r = GetRootItem(); r; r = GetNextSiblingItem(r)) pending.push_back(r);
    // Depth first in child order: a stack taken from the back, children pushed in reverse.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const ui::TreeItem node = pending.back();
        pending.pop_back();
        const ui::TreeItem first = GetChildItem(node);
        // Only nodes without children are unmarked. A node with children is only descended into,
        // whatever its mark.
        if (!first) {
            if (node != keep && IsItemSelected(node)) marked.push_back(node);
            continue;
        }
        std::vector<ui::TreeItem> children;
        for (ui::TreeItem c = first; c; c = GetNextSiblingItem(c)) children.push_back(c);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    // Every mark goes before the first report, so a host reading the selection sees the new one.
    for (const ui::TreeItem node : marked) SetItemSelected(node, false);
    for (const ui::TreeItem node : marked) FireDocumentDeselected(node);
}

void CDocTreeWnd::ExpandSubtree(ui::TreeItem node, bool firstCall) {
    if (!IsValid(node)) return;
    // The first call on an expanded node only collapses it; children are never collapsed.
    if (firstCall && IsExpanded(node)) {
        Expand(node, ui::TVE_TOGGLE);
        return;
    }
    Expand(node, ui::TVE_EXPAND);
    // Children are listed after Expand, which may have added them through the owner's expansion.
    // They are listed before recursing, so their own expansion does not disturb the walk.
    std::vector<ui::TreeItem> children;
    for (ui::TreeItem c = GetChildItem(node); c; c = GetNextSiblingItem(c)) children.push_back(c);
    for (const ui::TreeItem child : children) ExpandSubtree(child, false);
}

// --- other input --------------------------------------------------------------------------------

void CDocTreeWnd::OnLButtonDblClk(std::uint32_t flags, ui::Point point) {
    ShowingDatabaseErrors([&] {
        const ui::TreeItem hit = HitTest(point);
        // A Ctrl double-click on a non-document expands it and skips the platform's handling.
        if ((flags & ui::MK_CONTROL) && hit && !IsDocumentNode(hit)) {
            Expand(hit, ui::TVE_EXPAND);
            return;
        }
        TreeView::OnLButtonDblClk(flags, point);
    });
}

void CDocTreeWnd::OnRButtonDown(std::uint32_t, ui::Point) {
    // Swallowed: a right click neither moves the selection nor reaches the platform tree.
}

void CDocTreeWnd::OnRButtonUp(std::uint32_t, ui::Point point) {
    // The selection is not moved first, so the menu opens only over a node that is already
    // selected, which ShowContextMenu checks.
    ShowingDatabaseErrors([&] { ShowContextMenu(point); });
}

void CDocTreeWnd::OnKeyDown(std::uint32_t virtualKey, std::uint32_t repeat, std::uint32_t flags) {
    // Keys can expand nodes, which may run the document query.
    ShowingDatabaseErrors([&] { TreeView::OnKeyDown(virtualKey, repeat, flags); });
}

void CDocTreeWnd::OnMouseMove(std::uint32_t flags, ui::Point point) {
    std::uint32_t where = 0;
    const ui::TreeItem hit = HitTest(point, &where);
    if (hit && (where & ui::TVHT_ONITEMLABEL)) {
        // Only the label of a document node changes the tip. The relayed move lets the tip window
        // time its showing.
        if (const CTreeEntry* doc = DocumentOf(hit)) {
            m_toolTipNode = hit;
            m_toolTip.UpdateTipText(doc->tooltip, this);
            m_toolTip.Activate(true);
            ui::Message move;
            move.message = ui::WM_MOUSEMOVE;
            move.flags = flags;
            move.pt = point;
            move.target = this;
            m_toolTip.RelayEvent(move);
        }
    }
    // The tip stays on while HitTest returns the recorded node, and goes off over any other node
    // or over empty space.
    if (hit != m_toolTipNode) m_toolTip.Activate(false);
    TreeView::OnMouseMove(flags, point);
}

bool CDocTreeWnd::OnNotifyReflect(const ui::NotifyHeader& header, std::intptr_t* result) {
    const auto& tree = static_cast<const ui::TreeNotify&>(header);
    switch (header.code) {
        case ui::TVN_ITEMEXPANDING:
            // A failing document query propagates: to the box of the input that expanded, or
            // to the automation call that did.
            if (tree.action == int(ui::TVE_EXPAND)) m_owner->ExpandNode(tree.item);
            break;
        case ui::TVN_SELCHANGED:
            // Handled here with no action, so it does not reach the base handler.
            break;
        case ui::NM_DBLCLK: {
            // The caret, not the point, names the double-clicked node.
            const ui::TreeItem caret = GetCaretItem();
            if (const CTreeEntry* doc = DocumentOf(caret)) {
                m_owner->FireDocumentDblClick(doc->id);
            } else if (IsDeferredFileNode(caret)) {
                m_owner->FireDeferDocDblClick(HandleValue(caret));
            }
            break;
        }
        case ui::TVN_KEYDOWN:
            // Reported to the owner, and the notification's result is still 0.
            if (tree.key == ui::VK_DELETE) m_owner->FireDELPressed();
            break;
        default:
            return TreeView::OnNotifyReflect(header, result);
    }
    *result = 0;
    return true;
}

// --- context menu -------------------------------------------------------------------------------

void CDocTreeWnd::BuildContextMenu(int cabinetId, int nodeLevel, bool multiple) {
    m_popupMenu.RemoveAll();
    // No item points to the records of the menu shown before any more.
    m_iconMenu.ReleaseRecords();
    // A null result leaves the menu empty, and ShowContextMenu then shows nothing.
    std::unique_ptr<CRecordsetEx> rows =
        m_owner->RunQuery(nivor_treeview::ContextMenuQuery(cabinetId, nodeLevel, multiple));
    if (!rows) return;
    nivor_treeview::AppendMenuRows(m_popupMenu, *rows);
    // Closed only after all rows have been appended.
    rows->Close();
}

ui::MenuTracker* CDocTreeWnd::MenuTracker() const {
    // The host's own answerer when it offers one: this library's copy of the layer has no other.
    automation::ControlSite* site = m_owner->Site();
    // Null when the owner has no site, or when the site has no such service.
    return site ? site->service<ui::MenuTracker>(ui::kMenuTrackerServiceName) : nullptr;
}

void CDocTreeWnd::ShowContextMenu(ui::Point point) {
    // A zero PopupMenu setting turns the context menu off.
    if (m_owner->m_PopupMenu == 0) return;
    std::uint32_t where = 0;
    const ui::TreeItem node = HitTest(point, &where);
    // The click must be on the node, and the node must already be selected.
    if (!node || !(where & ui::TVHT_ONITEM) || !IsItemSelected(node)) return;
    // The keyboard's (-1, -1) point is replaced by client (5, 5) only for the screen position; the
    // hit test above used the raw point.
    const ui::Point screen = point == ui::Point(-1, -1) ? ClientToScreen(ui::Point(5, 5)) : ClientToScreen(point);
    const int level = nivor_treeview::MenuNodeLevel(ItemKind(ValueOf(node)));
    // Node kinds without a menu level get no menu.
    if (level < 0) return;
    // m_multiSelect is still the flag set by the last left click.
    BuildContextMenu(RootCabinetId(node), level, m_multiSelect);
    if (m_popupMenu.GetMenuItemCount() == 0) return;
    // Inside this event the host may change the items through RetitleMenuItems, DeleteMenuItems
    // and DisableMenuItems.
    m_owner->FirePopupMenu();
    // The host may have hidden every item, or let go of the window.
    if (m_popupMenu.GetMenuItemCount() == 0 || !IsWindow()) return;
    m_popupMenu.TrackPopupMenu(ui::TPM_LEFTALIGN | ui::TPM_RIGHTBUTTON, screen.x, screen.y, this, MenuTracker());
}

// --- icon menu ----------------------------------------------------------------------------------

namespace {

bool IsWindowMenu(const ui::Menu& menu) {
    const int count = menu.GetMenuItemCount();
    // An empty menu is never taken as a window menu.
    return count > 0 && menu.GetMenuItemID(count - 1) == CDocTreeWnd::kCloseCommand;
}

}  // namespace

void CDocTreeWnd::OnInitMenu(ui::Menu& menu) {
    // Set false for the top menu, while OnInitMenuPopup sets it true, before any conversion.
    m_iconMenu.SetPopupFlag(false);
    if (!IsWindowMenu(menu)) m_iconMenu.ConvertToOwnerDraw(menu);
    TreeView::OnInitMenu(menu);
}

void CDocTreeWnd::OnInitMenuPopup(ui::Menu& popup, unsigned index, bool systemMenu) {
    m_iconMenu.SetPopupFlag(true);
    // System menus and window menus keep their platform drawing.
    if (!IsWindowMenu(popup) && !systemMenu) m_iconMenu.ConvertToOwnerDraw(popup);
    TreeView::OnInitMenuPopup(popup, index, systemMenu);
}

void CDocTreeWnd::OnMeasureItem(int ctlId, ui::MeasureItemStruct& measure) {
    // The icon menu answers for its own items; any other item falls back to the base.
    if (!m_iconMenu.MeasureMenuItem(measure)) TreeView::OnMeasureItem(ctlId, measure);
}

void CDocTreeWnd::OnDrawItem(int ctlId, ui::DrawItemStruct& draw) {
    // Items the icon menu does not draw go to ui::Window's handler.
    if (!m_iconMenu.DrawMenuItem(draw)) ui::Window::OnDrawItem(ctlId, draw);
}

std::uint32_t CDocTreeWnd::OnMenuChar(std::uint32_t character, unsigned flags, ui::Menu& menu) {
    std::uint32_t answer = TreeView::OnMenuChar(character, flags, menu);
    // The platform's answer stands for system menus, or when it already executes an item;
    // otherwise the icon menu may replace it.
    if ((flags & ui::MF_SYSMENU) || ui::MenuCharActionOf(answer) == ui::MNC_EXECUTE) return answer;
    m_iconMenu.FindMnemonicItem(character, flags, menu, answer);
    return answer;
}

void CDocTreeWnd::RetitleMenuItems(int actionId, const std::string& text) {
    // Acts on m_popupMenu, which BuildContextMenu refills before each showing.
    nivor_treeview::RetitleMenuItems(m_popupMenu, actionId, text);
}

void CDocTreeWnd::DeleteMenuItems(int actionId) { nivor_treeview::DeleteMenuItems(m_popupMenu, actionId); }

void CDocTreeWnd::DisableMenuItems(int actionId) { nivor_treeview::DisableMenuItems(m_popupMenu, actionId); }

// --- commands -----------------------------------------------------------------------------------

bool CDocTreeWnd::OnCommand(int id, int code, ui::Window* sender) {
    // The event names the caret, even when the menu was opened on another selected node.
    const ui::TreeItem caret = GetCaretItem();
    // The low 16 bits carry the command id.
    if (caret) FireCommand(caret, id & 0xFFFF);
    // The base still gets the command after the owner's event.
    return TreeView::OnCommand(id, code, sender);
}

void CDocTreeWnd::FireCommand(ui::TreeItem node, int cmdId) {
    const ItemValue value = ValueOf(node);
    // Cabinets and document types send their item index, and folders their entry's code. Deferred
    // folders send the node's text as the code, and deferred files the node handle.
    switch (ItemKind(value)) {
        case NodeKind::Cabinet: m_owner->FireCabinetCommand(ItemIndex(value), cmdId); break;
        case NodeKind::Folder:
            if (const CTreeEntry* folder = FolderOf(node)) m_owner->FireFolderCommand(folder->code, cmdId);
            break;
        case NodeKind::DocumentType: m_owner->FireDocTypeCommand(ItemIndex(value), cmdId); break;
        case NodeKind::Document:
            if (const CTreeEntry* doc = DocumentOf(node)) m_owner->FireDocumentCommand(doc->id, cmdId);
            break;
        case NodeKind::DeferredFolder: m_owner->FireFolderCommand(GetItemText(node), cmdId); break;
        case NodeKind::DeferredFile: m_owner->FireDeferredFileCommand(HandleValue(node), cmdId); break;
        case NodeKind::None: break;
    }
}
