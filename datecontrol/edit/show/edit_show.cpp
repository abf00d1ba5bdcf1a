// Pictures of the segmented date edit, headless: corv_dateedit_show FOLDER writes
// edit-LOOK.png for each look (themed, unthemed, none, flat, checkbox, long date, typed),
// four times enlarged.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <cstdio>
#include <memory>

#include "automation/ole_date.h"
#include "date_edit_ctrl_owner.h"
#include "theme_api.h"
#include "ui/application.h"
#include "ui/theme.h"

namespace {

// One picture's settings: the theme mode, the control's ForceXPStyle, FlatDateEdit and CheckBox
// properties, the format kind and picture passed to SetFormat (kind 1 with an empty picture is the
// long-date look), and the keys typed once segment 1 is selected, where null types nothing.
struct Look {
  const char* name;
  ui::ThemeMode mode;
  bool force_xp, flat, check_box;
  int kind;
  const char* picture;
  const char* typed;
};

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is used unless the caller chose one, so the pictures can be made
  // without a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Application app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: corv_dateedit_show FOLDER\n");
    return 2;
  }
  // A fixed US English locale keeps the locale-dependent looks, such as the long date, independent
  // of the machine's settings.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  const Look looks[] = {
      {"themed", ui::ThemeMode::Themed, false, false, false, 2, "dd.MM.yyyy", nullptr},
      {"unthemed", ui::ThemeMode::Unthemed, false, false, false, 2, "dd.MM.yyyy", nullptr},
      {"none", ui::ThemeMode::None, false, false, false, 2, "dd.MM.yyyy", nullptr},
      {"flat", ui::ThemeMode::None, false, true, false, 2, "dd.MM.yyyy", nullptr},
      {"checkbox-themed", ui::ThemeMode::Themed, true, false, true, 2, "dd.MM.yyyy", nullptr},
      {"checkbox-classic", ui::ThemeMode::None, false, false, true, 2, "dd.MM.yyyy", nullptr},
      {"long-date", ui::ThemeMode::Themed, true, false, false, 1, "", nullptr},
      {"time-pm", ui::ThemeMode::Themed, true, false, false, 2, "dd.MM.yyyy hh:mm tt", nullptr},
      {"typed", ui::ThemeMode::Themed, true, false, false, 2, "dd.MM.yyyy", "3"},
  };
  int failures = 0;
  for (const Look& look : looks) {
    // The theme mode is set and the theme API reloaded before this look's windows are made, so the
    // edit draws with this look's theme.
    ui::ThemeApi::Process().SetMode(look.mode);
    CThemeApi::Get().Load();
    ui::Window host;
    host.Create(nullptr, ui::Rect(0, 0, 260, 40), 0, ui::WS_VISIBLE);
    host.show();
    QApplication::setActiveWindow(&host);
    (void)QTest::qWaitForWindowActive(&host);
    auto control = std::make_shared<CovDateCtrl>();
    control->init_new();
    control->m_forceXPStyle = look.force_xp;
    control->m_flatDateEdit = look.flat;
    control->m_flatBorderColor = ui::RGB(0, 0, 160);
    control->m_checkBox = look.check_box;
    control->m_backColor = ui::RGB(255, 255, 255);
    auto made = CreateDateEdit(*control, 1);
    CDateEdit* edit = made.get();
    // The control owns the edit from here on, so the raw pointer edit is valid only until
    // control.reset() below.
    control->AttachEdits(std::move(made), nullptr);
    // 15:45 puts the time in the afternoon, so the time-pm picture shows the PM marker.
    const double date = automation::make_date({2026, 3, 7, 15, 45, 0})->value;
    edit->SetFormat(look.kind, look.picture);
    edit->SetDate(date);
    // The control's StartDate gets the same date the edit was given, so the edit and its owner
    // hold one value.
    control->SetStartDate(automation::Variant{automation::Date{date}});
    edit->CreateEdit(&host, ui::Rect::FromSize(8, 8, 240, 22));
    edit->SetFocus();
    // Segment 1 is the month in dd.MM.yyyy, so the typed look's "3" goes into the month.
    edit->SelectSegment(1);
    if (look.typed) QTest::keyClicks(edit, look.typed);
    QApplication::processEvents();
    const QImage image = host.grab().toImage();
    const QString path = folder + "/edit-" + look.name + ".png";
    // Nearest-pixel scaling keeps the enlarged pixels sharp; each picture that fails to save
    // counts towards exit code 1.
    if (!image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path)) ++failures;
    std::printf("%s: %s\n", qPrintable(path), edit->GetWindowText().c_str());
    // The control and its edit are released while the host window still exists.
    control.reset();
  }
  return failures == 0 ? 0 : 1;
}
