/*
 * A property page tied to a set of objects. activate builds the page window at its dialog-unit
 * size, lets OnInitDialog add the controls, and loads the objects' values through
 * DoDataExchange(false). apply writes them back with DoDataExchange(true); a refused value is
 * reported in a message box and the page stays dirty. deactivate, also run by the destructor,
 * deletes the kept controls and then the window. Every successful load or save clears dirty_.
 */
#include "ui/property_page.h"

#include "automation/error.h"
#include "ui/color.h"
#include "ui/dialogs.h"

namespace ui {

namespace {

// The page's window: a dialog's face.
class PageWnd : public Window {
 public:
  PageWnd() { SetBackgroundColor(GetSysColor(COLOR_BTNFACE)); }
};

}  // namespace

PropertyPage::PropertyPage(std::string interface_name, std::string caption, int cx_units, int cy_units, Font font)
    : DispatchObject(std::move(interface_name)),
      caption_(std::move(caption)),
      cx_units_(cx_units),
      cy_units_(cy_units),
      font_(std::move(font)),
      units_(font_) {}

PropertyPage::~PropertyPage() { deactivate(); }

Rect PropertyPage::MapDialogRect(int x, int y, int cx, int cy) const { return units_.Map(x, y, cx, cy); }

automation::PropertyPageInfo PropertyPage::page_info() const {
  // The page size in pixels, mapped from its dialog units through the page font's units.
  const Rect size = MapDialogRect(0, 0, cx_units_, cy_units_);
  return {caption_, QSize(size.Width(), size.Height()), {}, {}, 0};
}

Window* PropertyPage::PageWindow() const { return window_.data(); }

void PropertyPage::set_objects(Objects objects) {
  objects_ = std::move(objects);
  // New objects are loaded at once only into a live page; otherwise activate loads them when it
  // runs.
  if (window_ && !objects_.empty()) {
    DoDataExchange(false);
    dirty_ = false;
  }
}

QWidget* PropertyPage::activate(QWidget* parent) {
  // A second activate returns the existing window without building it again.
  if (window_) return window_.data();
  window_ = new PageWnd;
  window_->SetFont(font_, false);
  // A failed Create or a false OnInitDialog tears down what was built and returns null.
  if (!window_->Create(parent, MapDialogRect(0, 0, cx_units_, cy_units_), 0, WS_CHILD | WS_VISIBLE) ||
      !OnInitDialog()) {
    deactivate();
    return nullptr;
  }
  if (!objects_.empty()) DoDataExchange(false);
  dirty_ = false;
  return window_.data();
}

void PropertyPage::deactivate() {
  // Controls are deleted before the window they sit in.
  for (const QPointer<Window>& control : controls_) delete control.data();
  controls_.clear();
  dirty_ = false;
  if (!window_) return;
  window_->DestroyWindow();
  delete window_.data();
}

bool PropertyPage::apply() {
  // With no page window there is nothing to write back, and this counts as success.
  if (!window_) return true;
  try {
    DoDataExchange(true);
    dirty_ = false;
    return true;
  } catch (const automation::Error& e) {
    // The object refused a value: the user is told, the page keeps what it shows.
    MessageBox(window_.data(), e.description(), caption_, MB_OK | MB_ICONEXCLAMATION);
    dirty_ = true;
    return false;
  }
}

Static& PropertyPage::AddStatic(const std::string& text, int x, int y, int cx, int cy, std::uint32_t style, int id) {
  auto label = std::make_unique<Static>();
  label->SetFont(font_, false);
  label->Create(text, WS_CHILD | WS_VISIBLE | style, MapDialogRect(x, y, cx, cy), window_.data(), id);
  return KeepControl(std::move(label));
}

}  // namespace ui
