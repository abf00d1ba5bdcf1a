#include "nivor_treeview_proppage.h"

#include "nivor_treeview_identity.h"

CNIVOR_TreeViewPropPage::CNIVOR_TreeViewPropPage()
    : ui::PropertyPage("NIVOR_TreeViewPropPage", nivor_treeview::kPropPageCaption, kWidthUnits, kHeightUnits) {}

bool CNIVOR_TreeViewPropPage::OnInitDialog() {
    const ui::Rect& r = kTextDialogUnits;
    AddStatic(kText, r.left, r.top, r.Width(), r.Height());
    return true;
}
