// A real date control on a test site with a fixed clock, and one of its segmented edits in a
// shown, active top-level window; keys and clicks go through the platform as real events.
#pragma once

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include "automation/ole_date.h"
#include "date_edit_ctrl_owner.h"
#include "os/fake_clock.h"
#include "ovdate_ctrl.h"
#include "tests/test_site.h"
#include "theme_api.h"
#include "ui/window.h"

// A site whose request-edit answer the test chooses.
class RefusingSite : public TestSite {
 public:
  bool refuse = false;
  bool request_edit(automation::DispId id) override {
    requestEdits.push_back(id);
    return !refuse;
  }
};

inline double DateOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return automation::make_date({y, mo, d, h, mi, s})->value;
}

inline os::Clock::time_point LocalTime(int y, int mo, int d, int h, int mi) {
  return os::local_time_point(y, mo, d, h, mi);
}

class EditFixture : public ::testing::Test {
 protected:
  EditFixture() : clock_(LocalTime(2026, 3, 7, 15, 45)), scoped_clock_(clock_) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    host_.Create(nullptr, ui::Rect(0, 0, 300, 80), 0, ui::WS_VISIBLE);
    other_.Create(&host_, ui::Rect::FromSize(0, 50, 40, 20), 9);
    host_.show();
    QApplication::setActiveWindow(&host_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host_));
    control_ = std::make_shared<CovDateCtrl>();
    control_->set_site(&site_);
    control_->init_new();
    control_->connect_events([this](const automation::MemberInfo& e, std::span<automation::Variant>) {
      ++events_[e.name];
    });
  }
  ~EditFixture() override {
    control_->set_site(nullptr);
    control_.reset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }

  // The start edit (or the end edit) with a picture (kind 2) or a locale picture (kind 0, 1),
  // holding date, created, focused, with no events counted yet.
  CDateEdit& MakeEdit(int kind, const std::string& picture, double date, int which = 1) {
    auto made = CreateDateEdit(*control_, which);
    CDateEdit* edit = made.get();
    if (which == 1) control_->AttachEdits(std::move(made), nullptr);
    else control_->AttachEdits(nullptr, std::move(made));
    edit->SetFormat(kind, picture);
    edit->SetDate(date);
    const automation::Variant value{automation::Date{date}};
    if (which == 1) control_->SetStartDate(value);
    else control_->SetEndDate(value);
    edit->CreateEdit(&host_, ui::Rect::FromSize(10, 10, 240, 22));
    edit->SetFocus();
    events_.clear();
    site_.requestEdits.clear();
    site_.changes.clear();
    return *edit;
  }

  static std::string Text(const CDateEdit& e) { return e.GetWindowText(); }
  static std::pair<int, int> Sel(const CDateEdit& e) {
    int s = 0, t = 0;
    e.GetSel(s, t);
    return {s, t};
  }
  // A click at the middle of character index i.
  static QPoint CharPoint(CDateEdit& e, int i) {
    QFontMetrics fm(e.font());
    const QString text = QString::fromStdString(e.GetWindowText());
    int x = 0;
    for (int k = 0; k < i; ++k) x += fm.horizontalAdvance(text.at(k));
    return {x + 2 + fm.horizontalAdvance(text.at(i)) / 2, 8};
  }
  int Events(const std::string& name) { return events_[name]; }
  double Start() const { return control_->StartDateValue(); }

  os::FakeClock clock_;
  os::ScopedClock scoped_clock_;
  ui::Window host_;
  ui::Window other_;
  RefusingSite site_;
  std::shared_ptr<CovDateCtrl> control_;
  std::map<std::string, int> events_;
};
