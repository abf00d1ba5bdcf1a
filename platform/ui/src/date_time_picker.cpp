/*
 * A date picker window over a QDateEdit with a calendar pop-up, limited to 1601-01-01 through
 * 9999-12-31. value_ starts at today, midnight. Date changes made in the edit are copied into
 * value_ and sent to the parent as DTN_DATETIMECHANGE. SetTime updates the edit with signals
 * blocked, so times set by the program send no notification. With DTS_RIGHTALIGN, the pop-up is
 * moved to line up with the edit's right edge each time it is shown.
 */
#include "ui/date_time_picker.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QLocale>

#include "ui/qt_bridge.h"

namespace ui {

namespace {
const QDate kFirstDay(1601, 1, 1);
const QDate kLastDay(9999, 12, 31);
}  // namespace

DateTimePicker::DateTimePicker() : edit_(new QDateEdit(this)), value_(QDate::currentDate(), QTime(0, 0)) {
  edit_->setDateRange(kFirstDay, kLastDay);
  edit_->setCalendarPopup(true);
  edit_->setDate(value_.date());
  QObject::connect(edit_, &QDateEdit::dateChanged, this, [this](QDate date) {
    // Invalid dates, and dates equal to the stored one, send nothing.
    if (!date.isValid() || date == value_.date()) return;
    value_.setDate(date);
    if (!IsWindow()) return;
    NotifyHeader header;
    header.code = DTN_DATETIMECHANGE;
    SendNotify(header);
  });
}

DateTimePicker::~DateTimePicker() = default;

int DateTimePicker::OnCreate() {
  edit_->setFont(ToQFont(GetFont()));
  // The locale's short date form, read when the picker is made.
  edit_->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  // The filter lets eventFilter see the calendar being shown and place its pop-up.
  if (QCalendarWidget* calendar = edit_->calendarWidget()) calendar->installEventFilter(this);
  return Window::OnCreate();
}

void DateTimePicker::OnSize(int type, int cx, int cy) {
  // The edit sits at the client origin and fills the client size.
  const QPoint origin = ClientOrigin();
  edit_->setGeometry(origin.x(), origin.y(), cx, cy);
  Window::OnSize(type, cx, cy);
}

bool DateTimePicker::SetTime(const QDateTime& value) {
  // Invalid or out-of-range values are refused with false and change nothing.
  if (!value.isValid() || value.date() < kFirstDay || value.date() > kLastDay) return false;
  value_ = value;
  // The blocker keeps dateChanged quiet, so a time set by the program sends no DTN_DATETIMECHANGE.
  const QSignalBlocker quiet(edit_);
  edit_->setDate(value.date());
  return true;
}

std::string DateTimePicker::GetWindowText() const { return FromQString(edit_->text()); }

QRect DateTimePicker::DropDownGeometry() const {
  const QCalendarWidget* calendar = edit_->calendarWidget();
  return calendar ? calendar->window()->geometry() : QRect();
}

bool DateTimePicker::eventFilter(QObject* watched, QEvent* e) {
  if (watched == edit_->calendarWidget() && e->type() == QEvent::Show) PlaceDropDown();
  return Window::eventFilter(watched, e);
}

void DateTimePicker::PlaceDropDown() {
  if (!(GetStyle() & DTS_RIGHTALIGN)) return;
  QWidget* popup = edit_->calendarWidget()->window();
  const QPoint below_right = edit_->mapToGlobal(QPoint(edit_->width(), edit_->height()));
  // The pop-up's right edge lines up with the edit's bottom-right corner: a 200-wide pop-up under
  // a corner at global (500, 300) moves to (300, 300).
  popup->move(below_right.x() - popup->width(), below_right.y());
}

}  // namespace ui
