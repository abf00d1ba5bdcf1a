// A date control on a test site, with a fixed clock and a count of the events it fires.
#pragma once

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include <QLocale>

#include <gtest/gtest.h>

#include "automation/ole_date.h"
#include "os/fake_clock.h"
#include "ovdate_ctrl.h"
#include "test_site.h"

// A local time as the clock gives it.
inline os::Clock::time_point LocalMoment(int y, int mo, int d, int h = 0, int mi = 0) {
    return os::local_time_point(y, mo, d, h, mi);
}

// The automation date number of a local date and time. Tests compare stored dates against it.
inline double DateOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return automation::make_date({y, mo, d, h, mi, s})->value;
}

class ControlFixture : public ::testing::Test {
protected:
    // The clock is fixed at 2026-03-07 15:45 and installed before the control is made, so the
    // control's today is that day (see Today). m_clock is declared before m_scoped, which depends
    // on it being constructed first. The US English locale fixes how date texts are parsed.
    ControlFixture() : m_clock(LocalMoment(2026, 3, 7, 15, 45)), m_scoped(m_clock) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_control = std::make_shared<CovDateCtrl>();
        m_control->set_site(&m_site);
        m_control->init_new();
        // Counts every event by name. Events answers 0 for a name that never fired, because map
        // operator[] inserts a zero.
        m_control->connect_events([this](const automation::MemberInfo& e, std::span<automation::Variant>) {
            ++m_events[e.name];
        });
    }
    ~ControlFixture() override {
        // The site is detached before the members are destroyed. The default locale is reset
        // because DatePut changes it.
        m_control->set_site(nullptr);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    CovDateCtrl& Ctl() { return *m_control; }
    int Events(const std::string& name) { return m_events[name]; }
    double Today() const { return DateOf(2026, 3, 7); }

    os::FakeClock m_clock;
    os::ScopedClock m_scoped;
    TestSite m_site;
    std::shared_ptr<CovDateCtrl> m_control;
    std::map<std::string, int> m_events;
};
