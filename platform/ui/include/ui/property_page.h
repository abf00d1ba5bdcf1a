// The property page a control's page derives from: a page laid out in dialog units of its
// font, with the caption the property frame shows in its tab. It holds the objects being
// edited, makes its window when the frame activates it and loads it from them, and writes it
// back into them when the frame applies it. The exchange with the objects is the page's own
// (DoDataExchange, by property name through their dispatch interfaces); a page that edits
// nothing leaves it empty and only shows its controls.
//
// Library corv_ui_pages (the window layer with the automation layer's page interface).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "automation/dispatch_object.h"
#include "automation/property_page.h"
#include "ui/dialog_units.h"
#include "ui/drawing_tools.h"
#include "ui/geometry.h"
#include "ui/static.h"
#include "ui/window.h"

namespace ui {

class PropertyPage : public automation::DispatchObject, public automation::PropertyPage {
 public:
  using Objects = std::vector<std::shared_ptr<automation::Dispatch>>;

  // A page of cx by cy dialog units of the font (the dialogs' "MS Sans Serif" 8 points).
  PropertyPage(std::string interface_name, std::string caption, int cx_units, int cy_units,
               Font font = Font::FromPoints("MS Sans Serif", 8));
  ~PropertyPage() override;

  automation::PropertyPage* property_page() override { return this; }

  automation::PropertyPageInfo page_info() const override;
  void set_objects(Objects objects) override;
  QWidget* activate(QWidget* parent) override;
  void deactivate() override;
  // Writes the page into the objects; an object that refuses a value is shown in a message
  // box, the page stays as it is (and dirty) and false is returned.
  bool apply() override;
  bool is_dirty() const override { return dirty_; }

  // Dialog units to pixels of the page's font.
  Rect MapDialogRect(int x, int y, int cx, int cy) const;
  // The page's window while it is active, else null.
  Window* PageWindow() const;

 protected:
  // The page's window exists: make its controls here (AddStatic ...).
  virtual bool OnInitDialog() { return true; }
  // Loads the page from the objects (save false) or writes it into every object (save true);
  // an object's refusal raises its automation::Error. The default exchanges nothing.
  virtual void DoDataExchange(bool save) { (void)save; }
  const Objects& EditedObjects() const { return objects_; }

  // A static text of the page at a place in dialog units.
  Static& AddStatic(const std::string& text, int x, int y, int cx, int cy, std::uint32_t style = SS_LEFT,
                    int id = 0xFFFF);
  // Keeps a control the page makes in its window (OnInitDialog); the page's controls go before
  // its window does (or with it, when the frame takes the window away first).
  template <class Control>
  Control& KeepControl(std::unique_ptr<Control> control) {
    Control* kept = control.release();
    controls_.emplace_back(kept);
    return *kept;
  }

 private:
  std::string caption_;
  int cx_units_;
  int cy_units_;
  Font font_;
  DialogUnits units_;
  Objects objects_;
  QPointer<Window> window_;
  std::vector<QPointer<Window>> controls_;
  bool dirty_ = false;
};

}  // namespace ui
