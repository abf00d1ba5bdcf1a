// The control's property page "General": a 250 x 62 dialog-unit page with one line of text.
// It edits nothing; no property of the control is persisted or set through it.
#pragma once

#include "ui/property_page.h"

class CNIVOR_TreeViewPropPage : public ui::PropertyPage {
public:
    static constexpr const char* kText =
        "TODO: Place controls to manipulate properties of NIVOR_TreeView Control on this dialog.";
    // The page and its text, in dialog units.
    static constexpr int kWidthUnits = 250;
    static constexpr int kHeightUnits = 62;
    static constexpr ui::Rect kTextDialogUnits{7, 25, 7 + 229, 25 + 16};

    CNIVOR_TreeViewPropPage();

protected:
    bool OnInitDialog() override;
};
