// The control's side of its drop-down calendar: the calendar is made on first need by the
// factory the calendar's library installs, kept for the life of the control, and opened by
// the drop button, ShowCalendar and a right click on a date edit.
#include "ovdate_ctrl.h"

namespace {

CovDateCtrl::CalendarFactory& CalendarMaker() {
    static CovDateCtrl::CalendarFactory factory;
    return factory;
}

}  // namespace

void CovDateCtrl::SetCalendarFactory(CalendarFactory factory) { CalendarMaker() = std::move(factory); }

void CovDateCtrl::EnsureCalendar() {
    if (!m_calendar && CalendarMaker()) m_calendar = CalendarMaker()(*this);
}

bool CovDateCtrl::CalendarHasFocus() const { return m_calendar && m_calendar->HasFocusInside(); }

void CovDateCtrl::CloseCalendar() {
    if (m_calendar && m_calendar->IsOpen()) m_calendar->Close();
}

void CovDateCtrl::OpenCalendarAt(ui::Point anchor, int corner, int target) {
    EnsureCalendar();
    if (m_calendar) m_calendar->OpenAt(anchor.x, anchor.y, corner, target);
}

void CovDateCtrl::OpenCalendarFromEdit(int whichDate, ui::Point anchor) {
    OpenCalendarAt(anchor, 0, whichDate == 2 ? 1 : 0);  // corner 0: top-left
}
