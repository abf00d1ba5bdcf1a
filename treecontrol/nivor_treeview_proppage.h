// The control's property page "General": one line of text on a 250 x 62 dialog-unit page. It
// edits nothing; no property of the control is persisted or set through it.
#pragma once

#include "ui/note_property_page.h"

class CNIVOR_TreeViewPropPage : public ui::NotePropertyPage {
public:
    static constexpr const char* kText =
        "TODO: Place controls to manipulate properties of NIVOR_TreeView Control on this dialog.";

    CNIVOR_TreeViewPropPage();
};
