// The letter control's property page "General": one static note on a 250 x 62 dialog-unit
// page. The control has no properties, so the page edits nothing.
#pragma once

#include "ui/note_property_page.h"

class CCvnwordPropPage : public ui::NotePropertyPage {
public:
    static constexpr const char* kNote = "The Cvnword control has no properties to set.";

    CCvnwordPropPage();
};
