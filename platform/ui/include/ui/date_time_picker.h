// A date-time picker over QDateEdit: a date in the locale's short date form with a drop-down
// calendar. The value keeps the time of day it was given, which the date field does not show;
// a date chosen by the user keeps that time of day. The parent hears of a change as
// DTN_DATETIMECHANGE through OnNotify.
#pragma once

#include <QDateTime>

#include "ui/window.h"

class QDateEdit;

namespace ui {

enum DateTimePickerStyle : std::uint32_t {
  DTS_SHORTDATEFORMAT = 0x0000,
  DTS_RIGHTALIGN = 0x0020,  // the drop-down calendar's right edge at the field's right edge
};

enum DateTimePickerNotify : int { DTN_DATETIMECHANGE = -759 };

class DateTimePicker : public Window {
 public:
  DateTimePicker();
  ~DateTimePicker() override;

  // False for an invalid value or one outside the picker's years (1601 to 9999).
  bool SetTime(const QDateTime& value);
  QDateTime GetTime() const { return value_; }
  // The text the field shows.
  std::string GetWindowText() const override;
  // The drop-down calendar's top-level geometry, in global coordinates, as it opens.
  QRect DropDownGeometry() const;

 protected:
  int OnCreate() override;
  void OnSize(int type, int cx, int cy) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void PlaceDropDown();

  QDateEdit* edit_;
  QDateTime value_;
};

}  // namespace ui
