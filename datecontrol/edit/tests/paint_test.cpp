// Frame painting in the three looks, the edit's colouring and the check box, probed on the
// pixels of the offscreen window.
#include <QImage>

#include "edit_fixture.h"
#include "ui/theme.h"

namespace {

// Turns a grabbed pixel into a COLORREF without its alpha, so it compares directly with theme and
// system colours.
ui::COLORREF Pixel(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return ui::RGB(c.red(), c.green(), c.blue());
}

// The process's look for a scope, with the control's binding loaded again for it.
class LookScope {
 public:
  // Records the process's current mode before switching to the new one. The control's theme
  // binding is then reloaded so its theme calls see that mode. The destructor restores the
  // recorded mode and reloads again, so a test that fails midway still leaves the look it found.
  explicit LookScope(ui::ThemeMode mode) : previous_(ui::ThemeApi::Process().Mode()) {
    ui::ThemeApi::Process().SetMode(mode);
    CThemeApi::Get().Load();
  }
  ~LookScope() {
    ui::ThemeApi::Process().SetMode(previous_);
    CThemeApi::Get().Load();
  }
  // Not copyable, so the recorded mode is restored exactly once.
  LookScope(const LookScope&) = delete;
  LookScope& operator=(const LookScope&) = delete;

 private:
  ui::ThemeMode previous_;
};

// Asks the COMBOBOX theme for the drop-down button's border colour in the given state. If the
// theme cannot be opened or the colour lookup fails, the test fails and 0 is returned.
ui::COLORREF ThemeBorder(int state) {
  ui::COLORREF c = 0;
  ui::HTHEME theme = CThemeApi::Get().OpenThemeData(nullptr, "COMBOBOX");
  EXPECT_NE(theme, nullptr);
  EXPECT_EQ(CThemeApi::Get().GetThemeColor(theme, ui::CP_DROPDOWNBUTTON, state, ui::TMT_BORDERCOLOR, &c), ui::S_OK);
  CThemeApi::Get().CloseThemeData(theme);
  return c;
}

// A pure red flat border colour stands apart from every theme and system colour.
TEST_F(EditFixture, TheFrameIsThemedFlatOrThreeDimensionalByTheLook) {
  const ui::COLORREF flat = ui::RGB(255, 0, 0);
  control_->m_flatBorderColor = flat;
  struct Case { const char* name; ui::ThemeMode mode; bool force_xp; bool flat_edit; const char* frame; };
  // Themed mode always paints the theme frame, even when the flat edit is asked for. Forcing the
  // XP style brings the theme back only in unthemed mode: in None mode a forced edit still gets
  // the 3D frame.
  const Case cases[] = {
      {"themed", ui::ThemeMode::Themed, false, false, "theme"},
      {"themed wins over flat", ui::ThemeMode::Themed, false, true, "theme"},
      {"unthemed forced", ui::ThemeMode::Unthemed, true, false, "theme"},
      {"unthemed", ui::ThemeMode::Unthemed, false, false, "3d"},
      {"unthemed flat", ui::ThemeMode::Unthemed, false, true, "flat"},
      {"none forced", ui::ThemeMode::None, true, false, "3d"},
      {"none flat", ui::ThemeMode::None, true, true, "flat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LookScope look(c.mode);
    control_->m_forceXPStyle = c.force_xp;
    control_->m_flatDateEdit = c.flat_edit;
    CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
    const QImage image = e.grab().toImage();
    const int w = image.width(), h = image.height();
    const std::string frame = c.frame;
    // Theme frame: both outer corners carry the border colour, and the pixel just inside does not.
    if (frame == "theme") {
      const ui::COLORREF border = ThemeBorder(ui::CBXS_NORMAL);
      EXPECT_EQ(Pixel(image, 0, 0), border);
      EXPECT_EQ(Pixel(image, w - 1, h - 1), border);
      EXPECT_NE(Pixel(image, 1, 1), border);
    } else if (frame == "flat") {
      EXPECT_EQ(Pixel(image, 0, 0), flat);
      EXPECT_EQ(Pixel(image, w - 1, h - 1), flat);
      EXPECT_EQ(Pixel(image, 1, 1), CovDateCtrl::TranslateColor(control_->m_backColor));
    } else {
      EXPECT_EQ(Pixel(image, 0, 0), ui::GetSysColor(ui::COLOR_BTNSHADOW));
      EXPECT_EQ(Pixel(image, w - 1, h - 1), ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT));
      EXPECT_EQ(Pixel(image, 1, 1), ui::GetSysColor(ui::COLOR_3DDKSHADOW));
      EXPECT_EQ(Pixel(image, w - 2, h - 2), ui::GetSysColor(ui::COLOR_3DLIGHT));
    }
  }
}

TEST_F(EditFixture, ADisabledControlFramesInTheDisabledThemeState) {
  LookScope look(ui::ThemeMode::Themed);
  control_->m_enabled = false;
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  const QImage image = e.grab().toImage();
  // A disabled control takes the border of the CBXS_DISABLED state, not the normal one.
  EXPECT_EQ(Pixel(image, 0, 0), ThemeBorder(ui::CBXS_DISABLED));
}

TEST_F(EditFixture, TheBackgroundIsTheControlsBackColour) {
  LookScope look(ui::ThemeMode::None);
  control_->m_backColor = ui::RGB(200, 220, 240);
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  QImage image = e.grab().toImage();
  // Samples 10 pixels from the right and 5 from the bottom, clear of the frame and the
  // left-aligned text.
  EXPECT_EQ(Pixel(image, image.width() - 10, image.height() - 5), ui::RGB(200, 220, 240));
  // A later change shows at the next redraw.
  control_->m_backColor = ui::RGB(250, 250, 200);
  // Only a redraw brings in the changed colour, since the grab alone would show the old paint.
  e.RedrawNow();
  image = e.grab().toImage();
  EXPECT_EQ(Pixel(image, image.width() - 10, image.height() - 5), ui::RGB(250, 250, 200));
}

TEST_F(EditFixture, TheCheckBoxFollowsTheDateAndAClickClearsOrSetsToday) {
  LookScope look(ui::ThemeMode::None);
  control_->m_checkBox = true;
  control_->m_backColor = ui::RGB(255, 255, 255);
  CDateEdit& e = MakeEdit(2, "dd.MM.yyyy", DateOf(2006, 4, 10));
  CDateCheck& box = e.Check();
  ASSERT_TRUE(box.IsWindow());
  // The box sits 3 pixels in from the top-left corner and is 15 pixels square.
  EXPECT_EQ(box.geometry(), QRect(3, 3, 15, 15));
  EXPECT_TRUE(box.GetCheck());
  // The text starts right of the box.
  EXPECT_EQ(e.CharFromPos({16, 8}), 0);

  // The mark is probed at offset (6, 9) and the box's frame at (4, 4).
  auto mark = [&] { return Pixel(e.grab().toImage(), 3 + 1 + 2, 3 + 1 + 5); };
  auto frame = [&] { return Pixel(e.grab().toImage(), 3 + 1, 3 + 1); };
  EXPECT_EQ(mark(), ui::RGB(0, 0, 0));
  EXPECT_EQ(frame(), ui::RGB(64, 64, 64));

  // Unchecking clears the date to null and fires one Change.
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(7, 7));
  EXPECT_FALSE(box.GetCheck());
  EXPECT_EQ(Text(e), "");
  EXPECT_TRUE(control_->GetStartDate().is_null());
  EXPECT_EQ(Events("Change"), 1);
  EXPECT_EQ(mark(), ui::RGB(255, 255, 255));

  // Checking again sets the fixture's today, 07.03.2026, and selects the day segment. It fires a
  // second Change, and the count keeps adding up across clicks.
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(7, 7));
  EXPECT_TRUE(box.GetCheck());
  EXPECT_EQ(Text(e), "07.03.2026");
  EXPECT_EQ(Sel(e), std::make_pair(0, 2));
  EXPECT_EQ(Events("Change"), 2);

  // Themed, checked and unchecked draw differently.
  {
    // The nested scope switches to themed for this block only and puts None back when the block
    // ends.
    LookScope themed(ui::ThemeMode::Themed);
    e.RedrawNow();
    const ui::COLORREF checked = mark();
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_NE(mark(), checked);
  }
  // Hiding the box destroys its window.
  e.ShowCheckBox(false);
  EXPECT_FALSE(box.IsWindow());
}

}  // namespace
