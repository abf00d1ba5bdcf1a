#include "calendar_install.h"

#include <memory>

#include "calendar_link.h"
#include "ov_calendar.h"
#include "ovdate_ctrl.h"

namespace {

// The control's link to its CovCalendar, which it owns.
class CCalendarCtrlLink : public CCalendarLink {
 public:
  explicit CCalendarCtrlLink(CovDateCtrl& ctrl) : m_calendar(ctrl) {
    // After a choice the focus goes to the edit of the date written (the end edit for the
    // end date), else to the control, which hands it to the start edit.
    m_calendar.SetRefocus([&ctrl](bool endEdit) {
      CDateEditLink* edit = endEdit ? ctrl.EndEdit() : ctrl.StartEdit();
      if (edit && edit->HasWindow()) {
        edit->TakeFocus();
      } else if (auto* window = dynamic_cast<ui::Window*>(ctrl.window())) {
        window->SetFocus();
      }
    });
  }

  void OpenAt(int x, int y, int corner, int target) override { m_calendar.OpenAt(x, y, corner, target); }
  bool IsOpen() const override { return m_calendar.IsOpen(); }
  bool HasFocusInside() const override { return m_calendar.HasFocusInside(); }
  void Close() override { m_calendar.Close(); }
  void SetHighlightColor(ui::COLORREF c) override { m_calendar.SetHighlightColor(c); }
  void SetBackColor(ui::COLORREF c) override { m_calendar.SetBackColor(c); }
  void SetForeColor(ui::COLORREF c) override { m_calendar.SetForeColor(c); }
  void SetGrayedColor(ui::COLORREF c) override { m_calendar.SetGrayedColor(c); }
  ui::Window* GetWindow() const override {
    return m_calendar.IsOpen() ? const_cast<CovCalendar*>(&m_calendar) : nullptr;
  }

 private:
  CovCalendar m_calendar;
};

}  // namespace

void InstallDateCalendar() {
  CovDateCtrl::SetCalendarFactory(
      [](CovDateCtrl& ctrl) -> std::unique_ptr<CCalendarLink> { return std::make_unique<CCalendarCtrlLink>(ctrl); });
}
