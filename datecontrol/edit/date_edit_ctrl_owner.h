// The date control as the owner of its segmented edits, and their creation:
//   std::unique_ptr<CDateEdit> edit = CreateDateEdit(ctrl, 1);  // 1 start, 2 end
//   edit->CreateEdit(parentWindow, rect);
// Header only, so that the edit library does not depend on the control shell that creates it.
#pragma once

#include <memory>

#include "automation/control_site.h"
#include "automation/ole_date.h"
#include "date_edit.h"
#include "ovdate_ctrl.h"
#include "today.h"

// Answers each owner query by reading the control's members or calling its methods. It holds only
// a reference, so the control must outlive every edit made through CreateDateEdit.
class CDateEditCtrlOwner : public CDateEditOwner {
 public:
  explicit CDateEditCtrlOwner(CovDateCtrl& ctrl) : ctrl_(ctrl) {}

  bool CheckBox() const override { return ctrl_.m_checkBox; }
  bool ForceXPStyle() const override { return ctrl_.m_forceXPStyle; }
  bool FlatDateEdit() const override { return ctrl_.m_flatDateEdit; }
  // Stored colours go through TranslateColor before the edit uses them.
  ui::COLORREF FlatBorderColor() const override { return CovDateCtrl::TranslateColor(ctrl_.m_flatBorderColor); }
  ui::COLORREF BackColor() const override { return CovDateCtrl::TranslateColor(ctrl_.m_backColor); }
  bool IsEnabled() const override { return ctrl_.m_enabled; }
  // Any which other than 2 reads the start date.
  double DateValue(int which) const override { return which == 2 ? ctrl_.EndDateValue() : ctrl_.StartDateValue(); }
  double Today() const override { return TodayAtMidnight(); }
  bool RequestEdit(int dispid) override {
    automation::ControlSite* site = ctrl_.Site();
    // Without a site the edit is allowed; with one, the site decides.
    return !site || site->request_edit(dispid);
  }
  void PropertyChanged(int dispid) override {
    // The property change is reported only when the control has a site.
    if (automation::ControlSite* site = ctrl_.Site()) site->changed(dispid);
  }
  void PutDate(int which, double value) override {
    // The value is wrapped as a DATE variant and goes through the same setters as the StartDate
    // and EndDate properties.
    const automation::Variant date{automation::Date{value}};
    if (which == 2) ctrl_.SetEndDate(date);
    else ctrl_.SetStartDate(date);
  }
  bool ApplyUserDate(int which, double value) override { return ctrl_.ApplyUserDate(which, value); }
  void FireClick() override { ctrl_.FireClick(); }
  void FireDblClick() override { ctrl_.FireDblClick(); }
  void FireChange() override { ctrl_.FireChange(); }
  void OpenCalendar(int which, ui::Point anchor) override { ctrl_.OpenCalendarFromEdit(which, anchor); }

 private:
  CovDateCtrl& ctrl_;
};

inline std::unique_ptr<CDateEdit> CreateDateEdit(CovDateCtrl& ctrl, int which) {
  // The edit owns the adapter, and the adapter in turn refers to ctrl.
  return std::make_unique<CDateEdit>(std::make_unique<CDateEditCtrlOwner>(ctrl), which);
}
