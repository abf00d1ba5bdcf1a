/*
 * A property page that shows one fixed note as a static label at the kNoteUnits rectangle, given
 * in dialog units, when its dialog initialises.
 */
#include "ui/note_property_page.h"

namespace ui {

NotePropertyPage::NotePropertyPage(std::string interface_name, std::string caption, std::string note)
    : PropertyPage(std::move(interface_name), std::move(caption), kWidthUnits, kHeightUnits), note_(std::move(note)) {}

bool NotePropertyPage::OnInitDialog() {
  const Rect& r = kNoteUnits;
  AddStatic(note_, r.left, r.top, r.Width(), r.Height());
  return true;
}

}  // namespace ui
