#include "doc_tree_wnd.h"

#include "nivor_treeview_ctrl.h"

CDocTreeWnd::CDocTreeWnd(CNIVOR_TreeViewCtrl* owner) : m_owner(owner) {}

CDocTreeWnd::~CDocTreeWnd() = default;

int CDocTreeWnd::GetIconIndex(int kind, const std::string& iconPath) {
    (void)iconPath;
    if (kind == 3) return kDocTypeImage;
    if (kind == 4) return kDocumentImage;
    return kFolderImage;
}

void CDocTreeWnd::ClearOtherSelections(ui::TreeItem keep) { (void)keep; }

void CDocTreeWnd::ExpandSubtree(ui::TreeItem node, bool firstCall) {
    (void)node;
    (void)firstCall;
}

ui::TreeItem CDocTreeWnd::FindNodeByData(ui::TreeItem start, ItemValue value) const {
    if (!IsValid(start)) return {};
    if (ValueOf(start) == value) return start;
    for (ui::TreeItem child = GetChildItem(start); child; child = GetNextSiblingItem(child)) {
        if (ui::TreeItem hit = FindNodeByData(child, value)) return hit;
    }
    return {};
}

void CDocTreeWnd::RetitleMenuItems(int actionId, const std::string& text) {
    (void)actionId;
    (void)text;
}

void CDocTreeWnd::DeleteMenuItems(int actionId) { (void)actionId; }

void CDocTreeWnd::DisableMenuItems(int actionId) { (void)actionId; }

ItemValue CDocTreeWnd::ValueOf(ui::TreeItem node) const {
    return static_cast<ItemValue>(GetItemData(node));
}

bool CDocTreeWnd::IsKind(ui::TreeItem node, NodeKind kind) const {
    return IsValid(node) && IsItemKind(ValueOf(node), kind);
}

int CDocTreeWnd::RootCabinetId(ui::TreeItem node) const {
    if (!IsValid(node)) return 0;
    while (ui::TreeItem parent = GetParentItem(node)) node = parent;
    return ItemIndex(ValueOf(node));
}

int CDocTreeWnd::MenuGroupOf(ui::TreeItem node) const {
    const int position = m_owner->Cabinets().FindFirst(RootCabinetId(node));
    return position < 0 ? -1 : m_owner->Cabinets().At(position).menuGroup;
}

bool CDocTreeWnd::IsSameMenuGroup(ui::TreeItem a, ui::TreeItem b) const {
    return MenuGroupOf(a) == MenuGroupOf(b);
}
