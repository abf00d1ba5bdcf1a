// The letter control's property page "General": a 250 x 62 dialog-unit page with one static
// note. The control has no properties, so the page edits nothing.
#pragma once

#include "ui/property_page.h"

class CCvnwordPropPage : public ui::PropertyPage {
public:
    static constexpr const char* kNote = "The Cvnword control has no properties to set.";
    // The page and its note, in dialog units.
    static constexpr int kWidthUnits = 250;
    static constexpr int kHeightUnits = 62;
    static constexpr ui::Rect kNoteDialogUnits{7, 25, 7 + 229, 25 + 16};

    CCvnwordPropPage();

protected:
    bool OnInitDialog() override;
};
