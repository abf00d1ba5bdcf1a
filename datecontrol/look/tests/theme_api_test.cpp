// The control's theme binding in the three modes of the layer, the mode read once from
// CORVANE_THEME when the module loads, and the classic frame controls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "../show/button_scene.h"
#include "probe.h"
#include "theme_api.h"
#include "ui/dc.h"

namespace {

using look_probe::At;
using look_probe::Brightness;

// Each case puts the layer in one mode through look_scene::LookMode and checks what the single
// binding answers. Unthemed loads and draws but is not app-themed, so UsesVisualStyles is false.
TEST(ThemeApi, ModesTable) {
  struct Case {
    ui::ThemeMode mode;
    bool loaded, app_themed, visual_styles, opens;
  };
  const Case cases[] = {
      {ui::ThemeMode::Themed, true, true, true, true},
      {ui::ThemeMode::Unthemed, true, false, false, true},
      {ui::ThemeMode::None, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ui::ThemeModeName(c.mode));
    look_scene::LookMode mode(c.mode);
    CThemeApi& api = CThemeApi::Get();
    EXPECT_EQ(api.IsLoaded(), c.loaded);
    EXPECT_EQ(api.IsAppThemed(), c.app_themed);
    EXPECT_EQ(api.UsesVisualStyles(), c.visual_styles);

    ui::HTHEME combo = api.OpenThemeData(nullptr, "COMBOBOX");
    // A list whose first class is unknown still opens through its later "button" entry. A list
    // holding only the unknown class opens in no mode.
    ui::HTHEME listed = api.OpenThemeData(nullptr, "NOSUCHCLASS; button");
    EXPECT_EQ(combo != nullptr, c.opens);
    EXPECT_EQ(listed != nullptr, c.opens);
    EXPECT_EQ(api.OpenThemeData(nullptr, "NOSUCHCLASS"), nullptr);

    // An unusual ground colour makes any painting show up at (4,4).
    ui::Bitmap picture(20, 20, ui::RGB(1, 2, 3));
    ui::HRESULT drawn = ui::E_FAIL;
    {
      // The DC lives in its own block, so it is gone before the pixels are read.
      ui::DC dc(picture);
      drawn = api.DrawThemeBackground(combo, dc, ui::CP_DROPDOWNBUTTON, ui::CBXS_NORMAL, ui::Rect(0, 0, 20, 20), nullptr);
    }
    EXPECT_EQ(drawn, c.opens ? ui::S_OK : ui::E_FAIL);
    // Drawn means painted: the middle of the button is no longer the ground colour.
    EXPECT_EQ(picture.GetPixel(4, 4) != ui::RGB(1, 2, 3), c.opens);

    // The sentinel proves that GetThemeColor wrote a colour.
    ui::COLORREF border = 0x12345678;
    EXPECT_EQ(api.GetThemeColor(combo, ui::CP_DROPDOWNBUTTON, ui::CBXS_NORMAL, ui::TMT_BORDERCOLOR, &border),
              c.opens ? ui::S_OK : ui::E_FAIL);
    if (c.opens) {
      EXPECT_NE(border, 0x12345678u);
      // A theme without the colour asked for answers E_FAIL, so callers fall back.
      ui::COLORREF none = 0;
      EXPECT_EQ(api.GetThemeColor(combo, 1, 1, 9999, &none), ui::E_FAIL);
    }
    // In None mode both handles are null, and closing them fails with E_FAIL.
    EXPECT_EQ(api.CloseThemeData(combo), c.opens ? ui::S_OK : ui::E_FAIL);
    EXPECT_EQ(api.CloseThemeData(listed), c.opens ? ui::S_OK : ui::E_FAIL);
  }
}

// The checked box's darkest middle pixel must be more than 150 darker than the unchecked box's.
TEST(ThemeApi, CheckBoxStatesDrawChecked) {
  look_scene::LookMode mode(ui::ThemeMode::Themed);
  CThemeApi& api = CThemeApi::Get();
  ui::HTHEME button = api.OpenThemeData(nullptr, "BUTTON");
  ASSERT_NE(button, nullptr);
  ui::Bitmap unchecked(16, 16), checked(16, 16);
  {
    ui::DC a(unchecked), b(checked);
    EXPECT_EQ(api.DrawThemeBackground(button, a, ui::BP_CHECKBOX, ui::CBS_UNCHECKEDNORMAL, ui::Rect(0, 0, 16, 16), nullptr), ui::S_OK);
    EXPECT_EQ(api.DrawThemeBackground(button, b, ui::BP_CHECKBOX, ui::CBS_CHECKEDNORMAL, ui::Rect(0, 0, 16, 16), nullptr), ui::S_OK);
  }
  // The check mark darkens the middle of the box.
  EXPECT_LT(Brightness(look_probe::Darkest(checked.image(), 4, 4, 12, 12)),
            Brightness(look_probe::Darkest(unchecked.image(), 4, 4, 12, 12)) - 150);
  api.CloseThemeData(button);
}

// Parsing ignores case and surrounding spaces, and "classic" is also Unthemed. Unknown words give
// nullopt.
TEST(ThemeApi, ModeTexts) {
  EXPECT_EQ(ui::ThemeModeFromText("none"), ui::ThemeMode::None);
  EXPECT_EQ(ui::ThemeModeFromText(" Unthemed "), ui::ThemeMode::Unthemed);
  EXPECT_EQ(ui::ThemeModeFromText("classic"), ui::ThemeMode::Unthemed);
  EXPECT_EQ(ui::ThemeModeFromText("THEMED"), ui::ThemeMode::Themed);
  EXPECT_EQ(ui::ThemeModeFromText("xp"), std::nullopt);
}

// Run in a child process of this test program with CORVANE_THEME set (below); skipped otherwise.
TEST(ThemeProbe, ModeReadOnceAtLoad) {
  // The expected mode name comes from the parent process. When it is empty, this is the normal
  // run, so the test skips.
  const QByteArray expected = qgetenv("CORVANE_THEME_PROBE");
  if (expected.isEmpty()) GTEST_SKIP() << "run by ThemeEnvironment";
  EXPECT_STREQ(ui::ThemeModeName(ui::ThemeApi::Process().Mode()), expected.constData());
  // Changing the variable later changes nothing: it was read when the module loaded.
  qputenv("CORVANE_THEME", "themed");
  CThemeApi::Get().Load();
  EXPECT_STREQ(ui::ThemeModeName(ui::ThemeApi::Process().Mode()), expected.constData());
  EXPECT_EQ(CThemeApi::Get().IsLoaded(), expected != "none");
  if (expected == "none") { EXPECT_EQ(CThemeApi::Get().OpenThemeData(nullptr, "COMBOBOX"), nullptr); }
}

// Runs this same program once per value, filtered to ThemeProbe. An empty or unknown value gives
// themed, and an unknown value also prints a warning.
TEST(ThemeEnvironment, VariableChoosesTheModeOfAProcess) {
  struct Case {
    const char* value;
    const char* mode;
  };
  for (const Case& c : {Case{"none", "none"}, Case{"unthemed", "unthemed"}, Case{"", "themed"},
                        Case{"sparkly", "themed"}}) {
    SCOPED_TRACE(c.value);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVANE_THEME", c.value);
    env.insert("CORVANE_THEME_PROBE", c.mode);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ThemeProbe.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    // Both streams are joined, so the warning is found whichever stream it was written to.
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // "1 test" passed means the probe ran instead of skipping.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    if (std::string(c.value) == "sparkly") { EXPECT_TRUE(out.contains("CORVANE_THEME: unknown mode")) << out.toStdString(); }
  }
}

// Classic frames: raised is light at the top left with the dark shadow at the bottom right, and
// pushed is dark at the top left. Flat draws a one-pixel window-frame border around the face. The
// combo arrow draws a dark glyph in the middle, and DFC_CAPTION fails.
TEST(FrameControl, ClassicPushButtonRaisedPushedFlat) {
  const ui::Rect r(0, 0, 20, 20);
  auto draw = [&](unsigned type, unsigned state) {
    ui::Bitmap b(20, 20, ui::RGB(1, 2, 3));
    ui::DC dc(b);
    EXPECT_TRUE(dc.DrawFrameControl(r, type, state));
    return b;
  };
  const ui::COLORREF face = ui::GetSysColor(ui::COLOR_BTNFACE);
  const ui::Bitmap raised = draw(ui::DFC_BUTTON, ui::DFCS_BUTTONPUSH);
  const ui::Bitmap pushed = draw(ui::DFC_BUTTON, ui::DFCS_BUTTONPUSH | ui::DFCS_PUSHED);
  const ui::Bitmap flat = draw(ui::DFC_BUTTON, ui::DFCS_BUTTONPUSH | ui::DFCS_FLAT);
  const ui::Bitmap arrow = draw(ui::DFC_SCROLL, ui::DFCS_SCROLLCOMBOBOX);
  EXPECT_EQ(raised.GetPixel(10, 10), face);
  // Raised: light at the top left, the dark shadow at the bottom right; pushed: dark at the top left.
  EXPECT_GT(Brightness(raised.GetPixel(0, 0)), Brightness(face));
  EXPECT_EQ(raised.GetPixel(19, 19), ui::GetSysColor(ui::COLOR_3DDKSHADOW));
  EXPECT_LT(Brightness(pushed.GetPixel(0, 0)), Brightness(face));
  EXPECT_EQ(flat.GetPixel(0, 0), ui::GetSysColor(ui::COLOR_WINDOWFRAME));
  EXPECT_EQ(flat.GetPixel(1, 1), face);
  EXPECT_LT(Brightness(look_probe::Darkest(arrow.image(), 6, 6, 14, 14)), 100);
  ui::Bitmap b(4, 4);
  ui::DC dc(b);
  EXPECT_FALSE(dc.DrawFrameControl(ui::Rect(0, 0, 4, 4), ui::DFC_CAPTION, 0));
}

}  // namespace
