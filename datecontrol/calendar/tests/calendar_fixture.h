// A date control in a shown host window, on a site that counts its notices, with a fixed
// clock (today is Saturday 7 March 2026) and the events it fires counted; the calendar is
// built for it on demand.
#pragma once

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "automation/control_site.h"
#include "automation/ole_date.h"
#include "os/fake_clock.h"
#include "ov_calendar.h"
#include "ovdate_ctrl.h"

inline os::Clock::time_point LocalMoment(int y, int mo, int d, int h = 0, int mi = 0) {
  return os::local_time_point(y, mo, d, h, mi);
}

inline double DateOf(int y, int mo, int d, int h = 0, int mi = 0) {
  return automation::make_date({y, mo, d, h, mi, 0})->value;
}

class CountingSite : public automation::ControlSite {
 public:
  bool refuseEdits = false;
  std::vector<automation::DispId> requestEdits, changes;
  bool ambient_user_mode() const override { return true; }
  uint32_t ambient_back_color() const override { return 0x80000005; }
  automation::FontDesc ambient_font() const override { return {"Liberation Sans", 9.0}; }
  bool request_edit(automation::DispId id) override {
    requestEdits.push_back(id);
    return !refuseEdits;
  }
  void changed(automation::DispId id) override { changes.push_back(id); }
  void request_extent(QSize) override {}
  QWidget* container_window() const override { return nullptr; }
  void* query_service(std::string_view) override { return nullptr; }
};

class CalendarFixture : public ::testing::Test {
 protected:
  explicit CalendarFixture(QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates))
      : m_clock(LocalMoment(2026, 3, 7, 15, 45)), m_scoped(m_clock) {
    QLocale::setDefault(locale);
    m_control = std::make_shared<CovDateCtrl>();
    m_control->set_site(&m_site);
    m_control->init_new();
    m_control->connect_events([this](const automation::MemberInfo& e, std::span<automation::Variant>) {
      ++m_events[e.name];
    });
    m_host.setGeometry(100, 100, 300, 60);
    m_host.show();
    m_control->create_window(&m_host);
    // Let the host's activation arrive now, not in the middle of a test.
    QApplication::setActiveWindow(&m_host);
    QTest::qWait(20);
  }
  ~CalendarFixture() override {
    m_calendar.reset();
    m_control->destroy_window();
    m_control->set_site(nullptr);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }

  CovDateCtrl& Ctl() { return *m_control; }
  CovCalendar& Cal() {
    if (!m_calendar) m_calendar = std::make_unique<CovCalendar>(*m_control);
    return *m_calendar;
  }
  // Opens with the top-left corner at 100, 200 on the screen.
  CovCalendar& Open(int target) {
    // What a closing left behind (the focus back in the control) arrives first.
    QTest::qWait(10);
    Cal().OpenAt(100, 200, CovCalendar::AnchorTopLeft, target);
    QApplication::processEvents();
    EXPECT_TRUE(Cal().IsOpen());
    return Cal();
  }
  int Events(const std::string& name) { return m_events[name]; }

  // The cell of a day in a view (0: the top-left one), or null.
  const CCalendarDay* CellOf(int view, QDate day) {
    for (const CCalendarDay& cell : Cal().Months().at(view)->days) {
      if (cell.date == day) return &cell;
    }
    return nullptr;
  }
  QPoint CenterOf(const ui::Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(&Cal(), Qt::LeftButton, mods, p);
  }
  void Click(int view, QDate day, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const CCalendarDay* cell = CellOf(view, day);
    ASSERT_NE(cell, nullptr);
    Click(CenterOf(cell->rect), mods);
  }
  void Key(Qt::Key key) { QTest::keyClick(&Cal(), key); }

  os::FakeClock m_clock;
  os::ScopedClock m_scoped;
  CountingSite m_site;
  std::shared_ptr<CovDateCtrl> m_control;
  std::map<std::string, int> m_events;
  QWidget m_host;
  std::unique_ptr<CovCalendar> m_calendar;
};
