#include "cvnword_proppage.h"

#include "cvnword_identity.h"

CCvnwordPropPage::CCvnwordPropPage()
    : ui::PropertyPage("CvnwordPropPage", cvnword::kPropPageCaption, kWidthUnits, kHeightUnits) {}

bool CCvnwordPropPage::OnInitDialog() {
    const ui::Rect& r = kNoteDialogUnits;
    AddStatic(kNote, r.left, r.top, r.Width(), r.Height());
    return true;
}
