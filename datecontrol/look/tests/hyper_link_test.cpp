// The link static on a real offscreen window: fitting to its text, its colours by state, the
// tooltip, opening through the desktop's handler (recorded), and the texts of failures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>

#include "hyper_link.h"
#include "os/recording_opener.h"
#include "probe.h"
#include "ui/dialogs.h"

namespace {

// Every link is created with this target, so GetURL, the tooltip text and every recorded open are
// compared against it.
constexpr const char* kTarget = "https://example.test/page";
// Links without a fit keep exactly this rectangle. Fitted links are checked against its edges and
// centre according to their alignment style.
const ui::Rect kPlace = ui::Rect::FromSize(10, 10, 300, 40);

// Each test gets a visible, active white host window. Clicks go to a recording opener, and dialogs
// go to a scripted service. TearDown puts the process-wide opener and the static link colours
// back.
class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recording opener is installed before any link exists, so each open lands in
    // opener_.opened. opener_.answer decides whether an open succeeds.
    os::use_desktop_opener(&opener_);
    host_.Create(nullptr, ui::Rect(0, 0, 340, 80), 0, ui::WS_VISIBLE);
    // The white ground lets the pixel scans treat every non-white pixel as drawn text.
    host_.SetBackgroundColor(ui::RGB(255, 255, 255));
    host_.show();
    // Hover, focus and tooltip checks need an active window. The ASSERT stops the test at once if
    // the host never becomes active.
    QApplication::setActiveWindow(&host_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
  }
  void TearDown() override {
    os::use_desktop_opener(nullptr);
    // Argument order is normal, active, visited, hover. These are the literal colours
    // ColoursByState expects, and they undo a test such as HoverColourOfMinusOneIsTheHighlight.
    CHyperLink::SetLinkColors(ui::RGB(0, 0, 255), ui::RGB(0, 128, 128), ui::RGB(128, 0, 128), ui::RGB(255, 0, 0));
  }

  // A link with the dialogs' font (unless without_font), made at kPlace.
  CHyperLink& Make(std::uint32_t options = CHyperLink::kDefaultOptions, std::uint32_t style = 0,
                   bool without_font = false) {
    // Options and font are set before Create, just as FitsToItsText does for each of its cases.
    link_.SetOptions(options);
    if (!without_font) link_.SetFont(ui::Font::FromPoints("MS Sans Serif", 8), false);
    link_.Create(kTarget, ui::WS_CHILD | ui::WS_VISIBLE | style, kPlace, &host_, 225);
    // Lets pending show and paint events run, so that grab() sees the drawn link.
    QApplication::processEvents();
    return link_;
  }

  // Pixels of exactly this colour in the link's picture (the underline alone gives dozens).
  int Count(ui::COLORREF c) {
    // Converting to RGB32 gives At one pixel format to read. Each pixel that matches adds 1 to n
    // through the bool.
    const QImage shot = link_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += look_probe::At(shot, x, y) == c;
    return n;
  }
  ui::Rect Placed() { return host_.ScreenToClient(link_.GetWindowRect()); }
  // The pointer to a point of the host, by way of a place outside it, so that it surely moves.
  void PointAt(QPoint host_point) {
    // processEvents after each move delivers the enter or leave event before the next step runs.
    QCursor::setPos(host_.mapToGlobal(QPoint(-50, -50)));
    QApplication::processEvents();
    QCursor::setPos(host_.mapToGlobal(host_point));
    QApplication::processEvents();
  }
  // A press and a release at (5,5) in the link's own coordinates. With default options the link
  // opens on the release.
  void Click() { QTest::mouseClick(&link_, Qt::LeftButton, {}, QPoint(5, 5)); }

  // Members are built in declaration order, so scope_ comes after dialogs_, which it takes. link_
  // is declared last, so it is destroyed before host_.
  os::RecordingOpener opener_;
  ui::ScriptedDialogService dialogs_;
  ui::ScopedDialogService scope_{dialogs_};
  ui::Window host_;
  CHyperLink link_;
};

// Each case makes a fresh link on the same host.
TEST_F(LinkFixture, FitsToItsText) {
  struct Case {
    const char* name;
    std::uint32_t options, style;
    bool without_font;
  };
  const Case cases[] = {
      {"left", CHyperLink::kDefaultOptions, ui::SS_LEFT, false},
      {"right", CHyperLink::kDefaultOptions, ui::SS_RIGHT, false},
      {"centre", CHyperLink::kDefaultOptions, ui::SS_CENTER, false},
      {"centre image", CHyperLink::kDefaultOptions, ui::SS_CENTERIMAGE, false},
      {"no fit option", CHyperLink::kUnderline, 0, false},
      {"no font", CHyperLink::kDefaultOptions, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHyperLink link;
    link.SetOptions(c.options);
    if (!c.without_font) link.SetFont(ui::Font::FromPoints("MS Sans Serif", 8), false);
    link.Create(kTarget, ui::WS_CHILD | ui::WS_VISIBLE | c.style, kPlace, &host_, 225);
    const ui::Rect r = host_.ScreenToClient(link.GetWindowRect());
    // A fit needs both the kFitToText bit and a font. For "no font" the default options are used,
    // yet the link must clear kFitToText itself and keep kPlace.
    const bool fits = (c.options & CHyperLink::kFitToText) && !c.without_font;
    if (c.without_font) { EXPECT_EQ(link.GetOptions() & CHyperLink::kFitToText, 0u); }
    if (!fits) {
      EXPECT_EQ(r, kPlace);
      continue;
    }
    // A fitted link is far smaller than kPlace.
    EXPECT_LT(r.Width(), 200);
    EXPECT_LT(r.Height(), 20);
    // The text fills the window: its last coloured column is at the right edge.
    const QImage shot = link.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // x is the outer loop, so rightmost ends at the largest column holding any non-white pixel. It
    // stays -1 when there is none, which fails the check below.
    int rightmost = -1;
    for (int x = 0; x < shot.width(); ++x)
      for (int y = 0; y < shot.height(); ++y)
        if (look_probe::At(shot, x, y) != ui::RGB(255, 255, 255)) rightmost = x;
    EXPECT_GE(rightmost, r.Width() - 3);
    // The style decides which part of kPlace the fitted rectangle keeps. SS_CENTER and
    // SS_CENTERIMAGE allow one pixel for rounding. Styles that match no case check only the size.
    switch (c.style) {
      case ui::SS_LEFT: EXPECT_EQ(r.TopLeft(), kPlace.TopLeft()); break;
      case ui::SS_RIGHT: EXPECT_EQ(r.right, kPlace.right); EXPECT_EQ(r.top, kPlace.top); break;
      case ui::SS_CENTER: EXPECT_NEAR(r.CenterPoint().x, kPlace.CenterPoint().x, 1); break;
      case ui::SS_CENTERIMAGE:
        EXPECT_NEAR(r.CenterPoint().y, kPlace.CenterPoint().y, 1);
        EXPECT_EQ(r.left, kPlace.left);
        break;
    }
  }
}

TEST_F(LinkFixture, TargetTextFontCursorAndTooltip) {
  CHyperLink& link = Make();
  EXPECT_EQ(link.GetURL(), kTarget);
  EXPECT_TRUE(link.LinkFont().underline);
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  // A zero delay lets the tip appear well inside qWaitFor's 2000 ms.
  link.GetToolTip().SetDelayTime(0);
  // (15,15) lies inside the link, since kPlace starts at (10,10) in host coordinates.
  PointAt(QPoint(15, 15));
  EXPECT_TRUE(link.IsOver());
  EXPECT_TRUE(QTest::qWaitFor([&] { return link.GetToolTip().IsShowing(); }, 2000));
  EXPECT_EQ(link.GetToolTip().ShownText(), kTarget);
  // Leaving takes the over flag, the capture and the tip away.
  PointAt(QPoint(330, 70));
  EXPECT_FALSE(link.IsOver());
  // The link must hold no mouse capture once the pointer has left it.
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_FALSE(link.GetToolTip().IsShowing());
}

TEST_F(LinkFixture, StandardCursorOption) {
  CHyperLink& link = Make(CHyperLink::kDefaultOptions | CHyperLink::kStandardCursor);
  // kStandardCursor keeps the arrow instead of the pointing hand.
  EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
}

// States are checked in order: unvisited, hover, active (focused) and then visited. Each one needs
// more than 20 pixels in its colour.
TEST_F(LinkFixture, ColoursByState) {
  CHyperLink& link = Make(CHyperLink::kDefaultOptions | CHyperLink::kHoverColor);
  const auto colors = CHyperLink::GetLinkColors();
  EXPECT_EQ(link.TextColor(), ui::RGB(0, 0, 255));
  EXPECT_GT(Count(ui::RGB(0, 0, 255)), 20) << "unvisited";
  PointAt(QPoint(15, 15));
  EXPECT_GT(Count(colors.hover), 20) << "hover (checked first)";
  Click();  // takes the focus and opens the link
  // The pointer moves away, so the hover colour cannot mask the active colour.
  PointAt(QPoint(330, 70));
  EXPECT_TRUE(link.IsActive());
  EXPECT_GT(Count(ui::RGB(0, 128, 128)), 20) << "active";
  host_.SetFocus();
  QApplication::processEvents();
  EXPECT_FALSE(link.IsActive());
  EXPECT_TRUE(link.IsVisited());
  EXPECT_GT(Count(ui::RGB(128, 0, 128)), 20) << "visited";
  // Once visited, no pixel of the unvisited colour is left.
  EXPECT_EQ(Count(ui::RGB(0, 0, 255)), 0);
}

TEST_F(LinkFixture, NoActiveColourOption) {
  // kNoActiveColor: the link is focused, and so active, yet it keeps the normal colour.
  CHyperLink& link = Make(CHyperLink::kDefaultOptions | CHyperLink::kNoActiveColor);
  link.SetFocus();
  QApplication::processEvents();
  EXPECT_TRUE(link.IsActive());
  EXPECT_EQ(link.TextColor(), ui::RGB(0, 0, 255));
}

TEST_F(LinkFixture, HoverColourOfMinusOneIsTheHighlight) {
  // kSystemHighlight as the hover colour resolves to the system highlight. The other colours are
  // kept as given, and TearDown restores all four.
  CHyperLink::SetLinkColors(ui::RGB(1, 1, 1), ui::RGB(2, 2, 2), ui::RGB(3, 3, 3), CHyperLink::kSystemHighlight);
  EXPECT_EQ(CHyperLink::GetLinkColors().hover, ui::GetSysColor(ui::COLOR_HIGHLIGHT));
  EXPECT_EQ(CHyperLink::GetLinkColors().normal, ui::RGB(1, 1, 1));
}

// A press only focuses the link, the release opens it, and Space opens it again. With
// kFollowOnButtonDown the open happens on the press and is not repeated on the release.
TEST_F(LinkFixture, OpensOnButtonUpOnDownOrSpace) {
  {
    CHyperLink& link = Make();
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(opener_.opened.empty()) << "not on the press";
    EXPECT_TRUE(link.HasFocus());
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opener_.opened, std::vector<std::string>{kTarget});
    QTest::keyClick(&link, Qt::Key_Space);
    EXPECT_EQ(opener_.opened.size(), 2u);
  }
  opener_.opened.clear();
  CHyperLink on_down;
  on_down.SetOptions(CHyperLink::kFollowOnButtonDown);
  on_down.SetFont(ui::Font::FromPoints("MS Sans Serif", 8), false);
  on_down.Create(kTarget, ui::WS_CHILD | ui::WS_VISIBLE, kPlace.Offset(0, 30), &host_, 226);
  // The host takes focus first, so the check below shows that the press did not move focus to
  // on_down.
  host_.SetFocus();
  QTest::mousePress(&on_down, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(opener_.opened.size(), 1u);
  EXPECT_FALSE(on_down.HasFocus()) << "option 0x10 is off";
  QTest::mouseRelease(&on_down, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(opener_.opened.size(), 1u) << "not again on the release";
}

TEST_F(LinkFixture, TargetThatCannotBeOpened) {
  // The opener now reports failure for each open.
  opener_.answer = false;
  CHyperLink& link = Make();
  Click();
  ASSERT_EQ(dialogs_.Records().size(), 1u);
  const auto record = dialogs_.Records()[0];
  // After the "Can't open link:" heading comes LaunchErrorText's text for code 31.
  EXPECT_EQ(record.text,
            "Can't open link:\n\nThere is no application associated\nwith the given filename extension.");
  EXPECT_EQ(record.flags & ui::MB_ICONMASK, unsigned(ui::MB_ICONEXCLAMATION));
  // A failed open does not mark the link visited.
  EXPECT_FALSE(link.IsVisited());
}

// Known codes map to fixed texts; the text for 26 ends with a space, and that space is compared
// too. Any other code, including 1 and negative values, is formatted as "Unknown Error (code)
// occurred.".
TEST(LaunchErrorText, Table) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {0, "The operating system is out\nof memory or resources."},
      {2, "The specified file was not found."},
      {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
      {26, "A sharing violation occurred. "},
      {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
      {31, "There is no application associated\nwith the given filename extension."},
      {32, "The specified dynamic-link library was not found."},
      {1, "Unknown Error (1) occurred."},
      {99, "Unknown Error (99) occurred."},
      {-5, "Unknown Error (-5) occurred."},
  };
  // Streaming c.code names the failing row.
  for (const Case& c : cases) EXPECT_EQ(CHyperLink::LaunchErrorText(c.code), c.text) << c.code;
}

}  // namespace
