// The drop button on real offscreen windows with real mouse events: its looks and states by
// pixel probes, the flat style, the click and double-click events, the was-open flag and the
// calendar's anchor.
#include <gtest/gtest.h>

#include "../show/button_scene.h"
#include "probe.h"

namespace {

using look_probe::At;
using look_probe::Brightness;
using look_probe::IsGrey;
using look_scene::ButtonScene;
using look_scene::Look;
using look_scene::State;

// Read once when the test program starts, before any scene sets a theme mode.
const ui::COLORREF kFace = ui::GetSysColor(ui::COLOR_BTNFACE);

// Where the looks differ: the face colour off the middle, and the middle (the arrow in the
// themed look).
struct Picture {
  ui::COLORREF corner;  // (0, 0)
  ui::COLORREF face;    // (4, 4)
  ui::COLORREF middle;  // darkest pixel around the middle
  // (17, 19) is the last pixel of the 18 x 20 button.
  ui::COLORREF bottom_right;
};

Picture Take(ButtonScene& scene) {
  const QImage shot = scene.Shot();
  // The middle is the darkest pixel of a small area around the centre, so the arrow is found even
  // if it moves by a pixel.
  return {At(shot, 0, 0), At(shot, 4, 4), look_probe::Darkest(shot, 5, 7, 13, 13), At(shot, 17, 19)};
}

TEST(CalendarButton, LooksByModeAndForceXPStyle) {
  struct Case {
    Look look;
    bool owner_drawn;
    // The last case shows that owner-drawn and themed can differ: owner-drawn with no theme falls
    // back to the classic picture.
    bool themed;  // the themed drop-down button, else the classic push button
  };
  const Case cases[] = {
      {{"themed", ui::ThemeMode::Themed, false, false, false}, true, true},
      {{"unthemed", ui::ThemeMode::Unthemed, false, false, false}, false, false},
      // ForceXPStyle draws themed whenever the theme opens.
      {{"unthemed ForceXPStyle", ui::ThemeMode::Unthemed, true, false, false}, true, true},
      {{"none", ui::ThemeMode::None, false, false, false}, false, false},
      // Owner-drawn without a theme: the classic button, not an empty one.
      {{"none ForceXPStyle", ui::ThemeMode::None, true, false, false}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look.name);
    ButtonScene scene(c.look);
    EXPECT_EQ(scene.Button().IsOwnerDraw(), c.owner_drawn);
    const Picture p = Take(scene);
    if (c.themed) {
      EXPECT_TRUE(IsGrey(p.face)) << look_probe::Text(p.face);
      // Themed means grey but not the system face colour.
      EXPECT_NE(p.face, kFace);
      // The bound is written as three times a per-channel level, so Brightness adds the three
      // channels.
      EXPECT_LT(Brightness(p.middle), 3 * 120) << "the drop arrow";
    } else {
      EXPECT_EQ(p.face, kFace) << look_probe::Text(p.face);
      // The classic push button's dark-shadow edge reaches the bottom-right pixel.
      EXPECT_EQ(p.bottom_right, ui::GetSysColor(ui::COLOR_3DDKSHADOW));
    }
  }
}

// Each state gets its own scene, so no press or disabling carries over between states.
TEST(CalendarButton, ThemedStatesWithRealPointer) {
  const Look look{"themed", ui::ThemeMode::Themed, false, false, false};
  auto face_in = [&](State s) {
    ButtonScene scene(look);
    scene.Enter(s);
    return Take(scene);
  };
  const Picture normal = face_in(State::Normal);
  const Picture hot = face_in(State::Hot);
  const Picture pressed = face_in(State::Pressed);
  const Picture disabled = face_in(State::Disabled);
  EXPECT_GT(Brightness(hot.face), Brightness(normal.face));
  // Pressed must be at least 20 darker than normal, not just different.
  EXPECT_LT(Brightness(pressed.face), Brightness(normal.face) - 20);
  EXPECT_GT(Brightness(disabled.middle), Brightness(normal.middle) + 60) << "a greyed arrow";
}

TEST(CalendarButton, HoverDrawsHotAndLeavingDrawsNormal) {
  ButtonScene scene({"themed", ui::ThemeMode::Themed, false, false, false});
  CCalendarButton& b = scene.Button();
  const int normal = Brightness(Take(scene).face);
  scene.MoveOnButton();
  EXPECT_EQ(b.CurrentItem().item_action, CCalendarButton::kDrawHover);
  // Hovering takes the capture so the button also sees the move that leaves it.
  EXPECT_EQ(ui::Window::GetCapture(), &b);
  EXPECT_GT(Brightness(Take(scene).face), normal);
  // A second move over the button, with the capture held, draws nothing new.
  scene.MoveOnButton(QPoint(5, 5));
  EXPECT_EQ(b.CurrentItem().item_action, CCalendarButton::kDrawHover);
  scene.Park();
  EXPECT_EQ(b.CurrentItem().item_action, CCalendarButton::kDrawLeave);
  // Leaving ends the hover and releases the capture.
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_EQ(Brightness(Take(scene).face), normal);
}

TEST(CalendarButton, ThemedStateTable) {
  struct Case {
    unsigned action, state;
    int themed;
  };
  // The last case differs from the disabled ones above it: with focus added, a select draws
  // pressed, not disabled.
  const Case cases[] = {
      {ui::ODA_DRAWENTIRE, 0, ui::CBXS_NORMAL},
      {ui::ODA_SELECT, ui::ODS_SELECTED | ui::ODS_FOCUS, ui::CBXS_PRESSED},
      {ui::ODA_FOCUS, ui::ODS_FOCUS, ui::CBXS_HOT},
      {CCalendarButton::kDrawHover, 0, ui::CBXS_HOT},
      {CCalendarButton::kDrawLeave, 0, ui::CBXS_NORMAL},
      {ui::ODA_DRAWENTIRE, ui::ODS_DISABLED, ui::CBXS_DISABLED},
      {CCalendarButton::kDrawHover, ui::ODS_DISABLED, ui::CBXS_DISABLED},
      // Disabled counts only when it is the whole state.
      {ui::ODA_SELECT, ui::ODS_DISABLED | ui::ODS_FOCUS, ui::CBXS_PRESSED},
  };
  for (const Case& c : cases) {
    ui::DrawItemStruct item;
    item.item_action = c.action;
    item.item_state = c.state;
    EXPECT_EQ(CCalendarButton::ThemedState(item), c.themed) << c.action << " " << c.state;
  }
}

TEST(CalendarButton, ClassicPressedAndDisabled) {
  const Look look{"unthemed", ui::ThemeMode::Unthemed, false, false, false};
  ButtonScene pressed(look);
  pressed.Enter(State::Pressed);
  // A classic press sinks the button, so its top-left corner turns darker than the face.
  EXPECT_LT(Brightness(Take(pressed).corner), Brightness(kFace));
  ButtonScene disabled(look);
  disabled.Enter(State::Disabled);
  // The caption "..." greys.
  EXPECT_GT(Brightness(look_probe::Darkest(disabled.Shot(), 2, 2, 16, 18)), 3 * 100);
}

TEST(CalendarButton, FlatStyle) {
  for (const Look& look : {Look{"classic flat", ui::ThemeMode::Unthemed, false, true, false},
                           Look{"owner-drawn flat without theme", ui::ThemeMode::None, true, true, false}}) {
    SCOPED_TRACE(look.name);
    ButtonScene scene(look);
    EXPECT_TRUE(scene.Button().IsFlat());
    Picture p = Take(scene);
    // A flat button has a one-pixel window-frame border and no 3D edges.
    EXPECT_EQ(p.corner, ui::GetSysColor(ui::COLOR_WINDOWFRAME));
    EXPECT_EQ(p.bottom_right, ui::GetSysColor(ui::COLOR_WINDOWFRAME));
    EXPECT_EQ(At(scene.Shot(), 1, 1), kFace) << "no raised edge inside the frame";
    scene.Enter(State::Pressed);
    // Pressing a flat button puts the shadow colour just inside the frame.
    EXPECT_EQ(At(scene.Shot(), 1, 1), ui::GetSysColor(ui::COLOR_BTNSHADOW));
  }
}

TEST(CalendarButton, OneClickPerPressAndDoubleClicks) {
  struct Case {
    Look look;
    std::vector<std::string> click, double_click;
  };
  // Every press and release yields activation, the Click event and opening at corner 1 with target
  // 0.
  const std::vector<std::string> one = {"Activate", "Click", "Open corner 1 target 0"};
  std::vector<std::string> twice = one;
  twice.insert(twice.end(), one.begin(), one.end());
  std::vector<std::string> twice_dbl = one;
  twice_dbl.push_back("DblClick");
  twice_dbl.insert(twice_dbl.end(), one.begin(), one.end());
  // Only the themed look reports the second press as a double click, between the two full click
  // sequences; the classic look gives just two clicks.
  const Case cases[] = {
      {{"classic", ui::ThemeMode::Unthemed, false, false, false}, one, twice},
      {{"themed", ui::ThemeMode::Themed, false, false, false}, one, twice_dbl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look.name);
    {
      ButtonScene scene(c.look);
      QTest::mouseClick(&scene.Button(), Qt::LeftButton, {}, QPoint(9, 10));
      EXPECT_EQ(scene.Owner().events, c.click);
    }
    {
      ButtonScene scene(c.look);
      // A double click as the toolkit delivers it: press, release, press with the double click.
      const QPoint at(9, 10);
      QTest::mouseClick(&scene.Button(), Qt::LeftButton, {}, at);
      QTest::mousePress(&scene.Button(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(&scene.Button(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(&scene.Button(), Qt::LeftButton, {}, at);
      EXPECT_EQ(scene.Owner().events, c.double_click);
    }
  }
}

TEST(CalendarButton, ClickWhileCalendarOpenClosesIt) {
  ButtonScene scene({"classic", ui::ThemeMode::Unthemed, false, false, false});
  look_scene::RecordingOwner& owner = scene.Owner();
  owner.calendar_open = true;
  QTest::mousePress(&scene.Button(), Qt::LeftButton, {}, QPoint(9, 10));
  // The flag is taken at press time from CalendarHasFocus, before the release decides what to do.
  EXPECT_TRUE(scene.Button().WasOpen());
  QTest::mouseRelease(&scene.Button(), Qt::LeftButton, {}, QPoint(9, 10));
  // With the calendar open, the release closes it instead of opening it, and clears the flag.
  EXPECT_EQ(owner.events, (std::vector<std::string>{"Activate", "Click", "Close"}));
  EXPECT_FALSE(scene.Button().WasOpen());
  // The next click opens it again.
  owner.events.clear();
  QTest::mouseClick(&scene.Button(), Qt::LeftButton, {}, QPoint(9, 10));
  EXPECT_EQ(owner.events, (std::vector<std::string>{"Activate", "Click", "Open corner 1 target 0"}));
}

TEST(CalendarButton, AnchorAndTarget) {
  ButtonScene scene({"classic", ui::ThemeMode::Unthemed, false, false, false});
  look_scene::RecordingOwner& owner = scene.Owner();
  const ui::Rect r = scene.Button().GetWindowRect();
  scene.Button().OnClicked();
  // By default the anchor is the bottom-right corner of the button's window rectangle.
  EXPECT_EQ(owner.last_anchor, (ui::Point{r.right, r.bottom}));
  owner.show_tabs = false;
  owner.range_mode = true;
  owner.events.clear();
  scene.Button().OnClicked();
  // Without tabs and in range mode, the anchor moves 14 up and the target becomes 2, while the
  // corner stays 1.
  EXPECT_EQ(owner.last_anchor, (ui::Point{r.right, r.bottom - 14}));
  EXPECT_EQ(owner.events.back(), "Open corner 1 target 2");
}

TEST(CalendarButton, WithoutWindowFiresClickAndOpensNothing) {
  look_scene::RecordingOwner owner;
  CCalendarButton button(owner);
  // With no window there is no rectangle to anchor to, so the events stop after Click.
  button.OnClicked();
  EXPECT_EQ(owner.events, (std::vector<std::string>{"Activate", "Click"}));
}

TEST(CalendarButton, ForceXPStyleOffAfterCreationDrawsClassic) {
  ButtonScene scene({"unthemed ForceXPStyle", ui::ThemeMode::Unthemed, true, false, false});
  ASSERT_TRUE(scene.Button().IsOwnerDraw());
  EXPECT_NE(Take(scene).face, kFace);
  scene.Owner().force_xp = false;
  // Owner drawing is fixed when the window is made, but each redraw asks ForceXPStyle again.
  scene.Button().RedrawItem(ui::ODA_DRAWENTIRE);
  // Still owner-drawn until its window is made again, and drawn as the classic button.
  EXPECT_TRUE(scene.Button().IsOwnerDraw());
  EXPECT_EQ(Take(scene).face, kFace);
}

}  // namespace
