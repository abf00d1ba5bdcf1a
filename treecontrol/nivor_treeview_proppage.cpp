/*
 * Builds the control's General property page from its caption and fixed note text.
 */
#include "nivor_treeview_proppage.h"

#include "nivor_treeview_identity.h"

CNIVOR_TreeViewPropPage::CNIVOR_TreeViewPropPage()
    : ui::NotePropertyPage("NIVOR_TreeViewPropPage", nivor_treeview::kPropPageCaption, kText) {}
