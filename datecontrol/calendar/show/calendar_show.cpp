// Pictures of the open calendar, headless: calendar-LOOK-TAB.png for the gradient and the
// flat look on the day tab and the month and year tab, with today (7 March 2026), a selected
// day, working days, special days and a grid enlarged to 3 x 2 (calendar-grid.png), the month
// and year tab of a one-column calendar (calendar-narrow-monthyear.png), each drawn exactly as
// the window paints it, with its month and year lists, and enlarged three times.
//
//   corv_datecalendar_show FOLDER
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "automation/ole_date.h"
#include "os/fake_clock.h"
#include "ov_calendar.h"
#include "ovdate_ctrl.h"
#include "ui/application.h"

namespace {

os::Clock::time_point Moment(int y, int m, int d) {
  return os::local_time_point(y, m, d, 12);
}

bool Save(CovCalendar& cal, const QString& path) {
  const QImage image = cal.Render().image();
  return image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: corv_datecalendar_show FOLDER\n");
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Application app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  os::FakeClock clock(Moment(2026, 3, 7));
  os::ScopedClock scoped(clock);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
    return 1;
  }
  int failures = 0;
  for (const bool gradient : {true, false}) {
    CovDateCtrl control;
    control.init_new();
    control.m_calendarXPStyle = gradient;
    control.m_workdays = 0b0111110;  // Sunday and Saturday off
    control.m_nonWorkingDayColor = 0x0000C0;
    control.m_specialDayColor = 0x00A000;
    control.m_specialDays = "2026-03-17 St Patrick's Day|2026-04-03 Good Friday|";
    control.SetStartDate(automation::Variant(automation::Date{automation::make_date({2026, 3, 19})->value}));
    QWidget host;
    host.setGeometry(50, 50, 200, 40);
    host.show();
    control.create_window(&host);
    CovCalendar cal(control);
    cal.OpenAt(250, 90, CovCalendar::AnchorTopRight, CovCalendar::TargetStart);
    const QString look = gradient ? "gradient" : "flat";
    failures += !Save(cal, folder + "/calendar-" + look + "-day.png");
    // The month and year tab, by a click on its caption.
    const ui::Rect tab = cal.Tabs()[1].rect;
    ui::Message press;
    press.message = ui::WM_LBUTTONDOWN;
    press.pt = {tab.left + 30, tab.top + 6};
    cal.SendMessage(press);
    failures += !Save(cal, folder + "/calendar-" + look + "-monthyear.png");
    cal.Close();
    control.destroy_window();
  }
  {
    CovDateCtrl control;
    control.init_new();
    control.m_initialMonthColumns = 3;
    control.m_initialMonthRows = 2;
    QWidget host;
    host.show();
    control.create_window(&host);
    CovCalendar cal(control);
    cal.OpenAt(10, 10, CovCalendar::AnchorTopLeft, CovCalendar::TargetRange);
    failures += !Save(cal, folder + "/calendar-grid.png");
    cal.Close();
    control.destroy_window();
  }
  {
    CovDateCtrl control;
    control.init_new();
    control.m_initialMonthColumns = 1;
    control.SetStartDate(automation::Variant(automation::Date{automation::make_date({1999, 11, 2})->value}));
    QWidget host;
    host.show();
    control.create_window(&host);
    CovCalendar cal(control);
    cal.OpenAt(10, 10, CovCalendar::AnchorTopLeft, CovCalendar::TargetRange);
    const ui::Rect tab = cal.Tabs()[1].rect;
    ui::Message press;
    press.message = ui::WM_LBUTTONDOWN;
    press.pt = {tab.right - 10, tab.top + 6};
    cal.SendMessage(press);
    failures += !Save(cal, folder + "/calendar-narrow-monthyear.png");
    cal.Close();
    control.destroy_window();
  }
  std::printf("%s\n", failures ? "some pictures could not be written" : "pictures written");
  return failures ? 1 : 0;
}
