#include "cvnword_proppage.h"

#include "cvnword_identity.h"

CCvnwordPropPage::CCvnwordPropPage() : ui::NotePropertyPage("CvnwordPropPage", cvnword::kPropPageCaption, kNote) {}
