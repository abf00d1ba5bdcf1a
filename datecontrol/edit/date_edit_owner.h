// What a segmented date edit needs of the control that owns it: the properties it reads, the
// bound-property protocol, the date put, the events, today and the calendar.
#pragma once

#include "ui/color.h"
#include "ui/geometry.h"

class CDateEditOwner {
 public:
  virtual ~CDateEditOwner() = default;

  // Properties (colours already translated to COLORREF).
  virtual bool CheckBox() const = 0;
  virtual bool ForceXPStyle() const = 0;
  virtual bool FlatDateEdit() const = 0;
  virtual ui::COLORREF FlatBorderColor() const = 0;
  virtual ui::COLORREF BackColor() const = 0;
  virtual bool IsEnabled() const = 0;
  // The control's StartDate (which 1) or EndDate (which 2); 0.0 is no date.
  virtual double DateValue(int which) const = 0;
  // Today at 00:00.
  virtual double Today() const = 0;

  // Bound properties (DISPID 1 StartDate, 2 EndDate): asked before, told after a change.
  virtual bool RequestEdit(int dispid) = 0;
  virtual void PropertyChanged(int dispid) = 0;
  // The date put into StartDate (which 1) or EndDate (which 2) as a VT_DATE.
  virtual void PutDate(int which, double value) = 0;
  // The user's date for StartDate (which 1) or EndDate (which 2): the request-edit, the
  // changed notice, the put and Change. False when the host refused the edit.
  virtual bool ApplyUserDate(int which, double value) {
    const int dispid = which == 2 ? 2 : 1;
    if (!RequestEdit(dispid)) return false;
    PropertyChanged(dispid);
    PutDate(which, value);
    FireChange();
    return true;
  }

  virtual void FireClick() = 0;
  virtual void FireDblClick() = 0;
  virtual void FireChange() = 0;

  // Opens the calendar for the start (1) or end (2) date with its top-left corner at anchor
  // (screen coordinates). A control without a calendar does nothing.
  virtual void OpenCalendar(int which, ui::Point anchor) { (void)which; (void)anchor; }
};
