// A property page that shows one note and edits nothing: the "General" page of a control whose
// properties are set elsewhere. 250 x 62 dialog units, the note at (7, 25), 229 x 16.
//
// Library corv_ui_pages.
#pragma once

#include <string>

#include "ui/property_page.h"

namespace ui {

class NotePropertyPage : public PropertyPage {
 public:
  static constexpr int kWidthUnits = 250;
  static constexpr int kHeightUnits = 62;
  static constexpr Rect kNoteUnits{7, 25, 7 + 229, 25 + 16};

  NotePropertyPage(std::string interface_name, std::string caption, std::string note);

  const std::string& Note() const { return note_; }

 protected:
  bool OnInitDialog() override;

 private:
  std::string note_;
};

}  // namespace ui
