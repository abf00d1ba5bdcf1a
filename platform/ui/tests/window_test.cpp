// Real Qt events reaching the message-named handlers: mouse with key flags and client points,
// keys with virtual-key codes, PreTranslateMessage, focus with the other window, timers,
// capture, sizes and the window's lifecycle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <functional>

#include "test_support.h"
#include "ui/dc.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace ui {
namespace {

using testing::At;
using testing::Flags;

// Each overridden handler appends one line to log, so a test compares the ordered list of handler
// calls as strings, with key flags and points formatted by the test helpers.
class RecordingWindow : public Window {
 public:
  std::vector<std::string> log;
  std::function<bool(const Message&)> pre_translate;
  int create_result = 0;

  // With no hook set this returns false and every message goes on to its handler; the key test
  // below shows a parent's hook returning true keeps a key from its child's handlers.
  bool PreTranslateMessage(const Message& m) override { return pre_translate && pre_translate(m); }

 protected:
  // Logs first and then returns create_result, so a failed creation still records that OnCreate
  // ran; the lifecycle test sets -1 to make Create fail.
  int OnCreate() override {
    log.push_back("Create");
    return create_result;
  }
  void OnDestroy() override { log.push_back("Destroy"); }
  void OnMouseMove(std::uint32_t f, Point p) override { log.push_back("MouseMove " + Flags(f) + " " + At(p)); }
  void OnLButtonDown(std::uint32_t f, Point p) override { log.push_back("LButtonDown " + Flags(f) + " " + At(p)); }
  void OnLButtonUp(std::uint32_t f, Point p) override { log.push_back("LButtonUp " + Flags(f) + " " + At(p)); }
  void OnLButtonDblClk(std::uint32_t f, Point p) override { log.push_back("LButtonDblClk " + Flags(f) + " " + At(p)); }
  void OnRButtonDown(std::uint32_t f, Point p) override { log.push_back("RButtonDown " + Flags(f) + " " + At(p)); }
  void OnRButtonUp(std::uint32_t f, Point p) override { log.push_back("RButtonUp " + Flags(f) + " " + At(p)); }
  void OnKeyDown(std::uint32_t vk, std::uint32_t, std::uint32_t) override {
    log.push_back("KeyDown " + std::to_string(vk));
  }
  void OnKeyUp(std::uint32_t vk, std::uint32_t, std::uint32_t) override { log.push_back("KeyUp " + std::to_string(vk)); }
  void OnChar(std::uint32_t ch, std::uint32_t, std::uint32_t) override { log.push_back("Char " + std::to_string(ch)); }
  // Logs the other window's object name, or "none" when none is passed, so the focus test can tell
  // which window focus came from.
  void OnSetFocus(Window* old) override { log.push_back(std::string("SetFocus from ") + (old ? old->objectName().toStdString() : "none")); }
  void OnKillFocus(Window* next) override { log.push_back(std::string("KillFocus to ") + (next ? next->objectName().toStdString() : "none")); }
  void OnTimer(std::uintptr_t id) override { log.push_back("Timer " + std::to_string(id)); }
  void OnSize(int type, int cx, int cy) override {
    log.push_back("Size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
  }
};

// A child with a client edge inside a shown top-level window.
struct MouseFixture : ::testing::Test {
  RecordingWindow top;
  RecordingWindow child;
  void SetUp() override {
    // The top-level window is created visible and shown, and the test waits until it is exposed,
    // so that synthetic mouse events reach a window that is on screen.
    top.Create(nullptr, Rect(0, 0, 200, 150), 0, WS_VISIBLE);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    // Child id 5 at 10,20 with size 100x80 and a client edge. The expected client points sit 2
    // pixels in from widget points, so widget (12,7) becomes client (10,5).
    child.Create(&top, Rect::FromSize(10, 20, 100, 80), 5, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE);
    // Drops the Create and Size lines from creation, so each test starts from an empty log.
    child.log.clear();
  }
};

// Presses carry the changed button in the flags ("L", "R") and releases do not ("LButtonUp 0").
// Modifiers are added from the event, so Ctrl on a release at widget (2,2) gives "CTRL (0,0)".
TEST_F(MouseFixture, MouseEventsReachHandlersWithKeyFlagsAndClientPoints) {
  struct Case {
    std::function<void()> act;
    std::string expected;
  } cases[] = {
      {[&] { QTest::mousePress(&child, Qt::LeftButton, Qt::NoModifier, QPoint(12, 7)); },
       "LButtonDown L (10,5)"},
      {[&] { QTest::mouseRelease(&child, Qt::LeftButton, Qt::NoModifier, QPoint(12, 7)); },
       "LButtonUp 0 (10,5)"},
      {[&] { QTest::mousePress(&child, Qt::LeftButton, Qt::ControlModifier, QPoint(2, 2)); },
       "LButtonDown L|CTRL (0,0)"},
      {[&] { QTest::mouseRelease(&child, Qt::LeftButton, Qt::ControlModifier, QPoint(2, 2)); },
       "LButtonUp CTRL (0,0)"},
      {[&] { QTest::mousePress(&child, Qt::RightButton, Qt::ShiftModifier, QPoint(50, 40)); },
       "RButtonDown R|SHIFT (48,38)"},
      {[&] { QTest::mouseRelease(&child, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(50, 40)); },
       "RButtonUp SHIFT|CTRL (48,38)"},
      {[&] {
         // Built by hand because a move needs NoButton as the changing button and LeftButton as a
         // held button; the held button shows as L next to SHIFT, and widget (30,30) becomes
         // client (28,28).
         QMouseEvent move(QEvent::MouseMove, QPointF(30, 30), QPointF(30, 30), Qt::NoButton, Qt::LeftButton,
                          Qt::ShiftModifier);
         QCoreApplication::sendEvent(&child, &move);
       },
       "MouseMove L|SHIFT (28,28)"},
  };
  for (const Case& c : cases) {
    child.log.clear();
    c.act();
    // ASSERT ends the test on a wrong count, so log[0] is never read from an empty log.
    ASSERT_EQ(child.log.size(), 1u) << c.expected;
    EXPECT_EQ(child.log[0], c.expected);
  }
}

TEST_F(MouseFixture, DoubleClickFromTheWindowSystemIsDownUpDblClkUp) {
  // Through the top-level window, as a real pointer: the event finds the child under it.
  const QPoint in_window = child.mapTo(&top, QPoint(12, 7));
  // Sent to the window handle, so the pointer goes through the window system. It yields press,
  // release, double-click, release, and the loop below drops any MouseMove lines that may come
  // with them.
  QTest::mouseDClick(top.windowHandle(), Qt::LeftButton, Qt::NoModifier, in_window);
  const std::vector<std::string> expected = {"LButtonDown L (10,5)", "LButtonUp 0 (10,5)", "LButtonDblClk L (10,5)",
                                             "LButtonUp 0 (10,5)"};
  std::vector<std::string> buttons;
  for (const auto& s : child.log) {
    if (s.rfind("MouseMove", 0) != 0) buttons.push_back(s);
  }
  EXPECT_EQ(buttons, expected);
}

TEST_F(MouseFixture, CaptureSendsEveryMouseMessageToTheHolderUntilReleased) {
  RecordingWindow other;
  other.Create(&top, Rect::FromSize(120, 20, 60, 60), 6, WS_CHILD | WS_VISIBLE);
  other.log.clear();
  // SetCapture returns the previous holder, and that is null here because no window holds the
  // capture yet.
  EXPECT_EQ(child.SetCapture(), nullptr);
  EXPECT_EQ(Window::GetCapture(), &child);
  // A press over the other window arrives at the holder, in the holder's client coordinates.
  QTest::mousePress(&other, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_EQ(child.log.size(), 1u);
  // Worked out through screen coordinates, because the press is made in the other window's
  // coordinates and reaches the holder in its own coordinates.
  const Point expected = child.ScreenToClient(other.ClientToScreen({5, 5}));
  EXPECT_EQ(child.log[0], "LButtonDown L " + At(expected));
  EXPECT_TRUE(other.log.empty());
  Window::ReleaseCapture();
  EXPECT_EQ(Window::GetCapture(), nullptr);
  // Once the capture is released, the other window gets its own release, which gives exactly one
  // log line.
  QTest::mouseRelease(&other, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(other.log.size(), 1u);
}

TEST(WindowKeys, KeysArriveAsVirtualKeyCodesFollowedByCharacters) {
  RecordingWindow w;
  // The window must be shown, active and focused, or QTest key clicks would not reach its key
  // handlers.
  testing::ShowActive(w);
  w.SetFocus();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::vector<std::string> expected;
  } cases[] = {
      {Qt::Key_Tab, Qt::NoModifier, {"KeyDown 9", "Char 9", "KeyUp 9"}},
      {Qt::Key_Backtab, Qt::ShiftModifier, {"KeyDown 16", "KeyDown 9", "Char 9", "KeyUp 9", "KeyUp 16"}},
      {Qt::Key_Return, Qt::NoModifier, {"KeyDown 13", "Char 13", "KeyUp 13"}},
      {Qt::Key_Escape, Qt::NoModifier, {"KeyDown 27", "Char 27", "KeyUp 27"}},
      {Qt::Key_Delete, Qt::NoModifier, {"KeyDown 46", "KeyUp 46"}},
      {Qt::Key_Down, Qt::NoModifier, {"KeyDown 40", "KeyUp 40"}},
      {Qt::Key_F2, Qt::NoModifier, {"KeyDown 113", "KeyUp 113"}},
      {Qt::Key_A, Qt::NoModifier, {"KeyDown 65", "Char 97", "KeyUp 65"}},
      {Qt::Key_A, Qt::ControlModifier, {"KeyDown 17", "KeyDown 65", "Char 1", "KeyUp 65", "KeyUp 17"}},
      {Qt::Key_5, Qt::KeypadModifier, {"KeyDown 101", "Char 53", "KeyUp 101"}},
  };
  for (const Case& c : cases) {
    w.log.clear();
    QTest::keyClick(&w, c.key, c.mods);
    EXPECT_EQ(w.log, c.expected) << "key " << c.key;
  }
}

TEST(WindowKeys, PreTranslateOfAParentEatsTheKeyAndItsCharacter) {
  RecordingWindow top;
  testing::ShowActive(top);
  RecordingWindow child;
  child.Create(&top, Rect(0, 0, 50, 50), 1);
  child.SetFocus();
  child.log.clear();
  std::vector<std::uint32_t> seen;
  // The hook runs on the parent, yet m.target is the focused child. It eats only the Return
  // key-down, and seen shows no WM_CHAR was ever produced, so eating the key-down also removes its
  // character.
  top.pre_translate = [&](const Message& m) {
    seen.push_back(m.message);
    EXPECT_EQ(m.target, &child);
    return m.message == WM_KEYDOWN && m.key == VK_RETURN;
  };
  QTest::keyClick(&child, Qt::Key_Return);
  EXPECT_EQ(child.log, (std::vector<std::string>{"KeyUp 13"}));  // no KeyDown, no Char
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{WM_KEYDOWN, WM_KEYUP}));

  // SendMessage goes straight to the handlers.
  child.log.clear();
  Message down;
  down.message = WM_KEYDOWN;
  down.key = VK_RETURN;
  // Sent directly, the key-down reaches OnKeyDown even though the parent's hook would eat it, so
  // SendMessage does not go through PreTranslateMessage.
  child.SendMessage(down);
  EXPECT_EQ(child.log, (std::vector<std::string>{"KeyDown 13"}));
}

TEST(WindowKeys, KeyStateShowsTheKeyDownWhileItsMessageIsHandled) {
  struct StateWindow : Window {
    std::int16_t enter_during_down = 0;
    std::int16_t shift_during_down = 0;
    void OnKeyDown(std::uint32_t vk, std::uint32_t, std::uint32_t) override {
      if (vk == VK_RETURN) {
        enter_during_down = GetKeyState(VK_RETURN);
        shift_during_down = GetKeyState(VK_SHIFT);
      }
    }
  } w;
  testing::ShowActive(w);
  w.SetFocus();
  QTest::keyClick(&w, Qt::Key_Return, Qt::ShiftModifier);
  // While OnKeyDown for Return runs, GetKeyState(VK_RETURN) has high bits set and Shift's state is
  // negative, that is, its sign bit is set.
  EXPECT_NE(w.enter_during_down & 0xF000, 0);
  EXPECT_LT(w.shift_during_down, 0);
  // Checked after keyClick has sent the release, so Return reads as up again.
  EXPECT_GE(GetKeyState(VK_RETURN), 0);  // up again after the click
}

TEST(WindowFocus, FocusHandlersNameTheOtherWindow) {
  RecordingWindow top;
  top.setObjectName("top");
  testing::ShowActive(top);
  RecordingWindow a;
  RecordingWindow b;
  a.setObjectName("a");
  b.setObjectName("b");
  a.Create(&top, Rect::FromSize(0, 0, 10, 10), 1);
  b.Create(&top, Rect::FromSize(20, 0, 10, 10), 2);
  a.SetFocus();
  a.log.clear();
  b.log.clear();
  // SetFocus returns the window that held focus before. The old window's KillFocus names the new
  // one, and the new window's SetFocus names the old one.
  EXPECT_EQ(b.SetFocus(), &a);
  EXPECT_EQ(a.log, (std::vector<std::string>{"KillFocus to b"}));
  EXPECT_EQ(b.log, (std::vector<std::string>{"SetFocus from a"}));
  EXPECT_EQ(Window::GetFocus(), &b);
  EXPECT_TRUE(b.HasFocus());
}

TEST(WindowTimers, TimersFireByIdUntilKilled) {
  RecordingWindow w;
  // Created without WS_VISIBLE, so timers fire on a window that is never shown.
  w.Create(nullptr, Rect(0, 0, 10, 10), 0, 0);
  ASSERT_TRUE(w.SetTimer(7, 5));
  ASSERT_TRUE(w.SetTimer(9, 5));
  // Both timers run every 5 ms, and the wait for four entries may last up to 60 s before the test
  // fails.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.log.size() >= 4; }, 60000));
  EXPECT_NE(std::find(w.log.begin(), w.log.end(), "Timer 7"), w.log.end());
  EXPECT_NE(std::find(w.log.begin(), w.log.end(), "Timer 9"), w.log.end());
  EXPECT_TRUE(w.KillTimer(7));
  // A second kill of the same id returns false, because that timer no longer exists.
  EXPECT_FALSE(w.KillTimer(7));
  w.log.clear();
  // After id 7 is killed, the next three entries must all come from timer 9.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.log.size() >= 3; }, 60000));
  EXPECT_EQ(std::find(w.log.begin(), w.log.end(), "Timer 7"), w.log.end());
}

TEST(WindowLifecycle, CreateSizeDestroyAndClientRectInsideTheFrame) {
  RecordingWindow top;
  top.Create(nullptr, Rect(0, 0, 200, 100), 0, 0);
  RecordingWindow child;
  child.Create(&top, Rect::FromSize(4, 6, 50, 30), 3, WS_CHILD | WS_VISIBLE | WS_BORDER, WS_EX_CLIENTEDGE);
  // Created and sized at once, although nothing is shown yet.
  EXPECT_EQ(child.log, (std::vector<std::string>{"Create", "Size 0 44x24"}));
  // A border and a client edge take 3 pixels per side, so the 50x30 window gives a 44x24 client.
  EXPECT_EQ(child.GetClientRect(), Rect(0, 0, 44, 24));
  EXPECT_EQ(top.GetDlgItem(3), &child);
  EXPECT_EQ(child.GetParent(), &top);

  child.log.clear();
  // SWP_NOMOVE keeps 4,6 and only the size changes: 60x30 minus 6 each way gives 54x24.
  child.SetWindowPos(nullptr, 0, 0, 60, 30, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(child.log, (std::vector<std::string>{"Size 0 54x24"}));
  EXPECT_EQ(child.geometry().topLeft(), QPoint(4, 6));

  child.log.clear();
  top.log.clear();
  // Destroying the parent also destroys the child, and each logs Destroy once. A second
  // DestroyWindow on top returns false.
  EXPECT_TRUE(top.DestroyWindow());
  EXPECT_EQ(top.log, (std::vector<std::string>{"Destroy"}));
  EXPECT_EQ(child.log, (std::vector<std::string>{"Destroy"}));
  EXPECT_FALSE(child.IsWindow());
  EXPECT_FALSE(top.DestroyWindow());
}

TEST(WindowLifecycle, OnCreateReturningMinusOneFailsTheCreation) {
  RecordingWindow w;
  w.create_result = -1;
  // Create returns false even with WS_VISIBLE: the window is not a window, is not visible, and
  // refuses posted work.
  EXPECT_FALSE(w.Create(nullptr, Rect(0, 0, 10, 10), 0, WS_VISIBLE));
  EXPECT_FALSE(w.IsWindow());
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.PostToWindow([] {}));
}

TEST(WindowPaint, PaintErasesWithTheBackgroundThenCallsOnPaintInClientCoordinates) {
  struct PaintWindow : Window {
    Rect clip_seen;
    void OnPaint(DC& dc) override {
      clip_seen = dc.GetClipBox();
      dc.FillSolidRect(Rect(0, 0, 5, 5), RGB(255, 0, 0));
    }
  } w;
  // A 2-pixel client edge on 40x30 leaves a 36x26 client, which is the clip box OnPaint sees. The
  // background color is set after Create and still applies when the window is grabbed.
  w.Create(nullptr, Rect(0, 0, 40, 30), 0, WS_VISIBLE, WS_EX_CLIENTEDGE);
  w.SetBackgroundColor(RGB(0, 0, 255));
  const QImage shot = w.grab().toImage();
  EXPECT_EQ(w.clip_seen, Rect(0, 0, 36, 26));
  // Widget pixel (2,2) is client (0,0), painted red by OnPaint. Pixel (20,20) lies outside the red
  // square and shows the blue erase. Pixel (0,0) is frame.
  EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(255, 0, 0));    // client 0,0
  EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(0, 0, 255));  // erased
  EXPECT_NE(QColor(shot.pixel(0, 0)), QColor(255, 0, 0));    // the frame is not client
}

TEST(WindowCursor, WindowPointersAndTheWaitPointer) {
  Window w;
  w.Create(nullptr, Rect(0, 0, 20, 20), 0, 0);
  w.SetCursor(Cursor::SizeWE);
  EXPECT_EQ(w.GetCursor(), Cursor::SizeWE);
  EXPECT_EQ(w.cursor().shape(), Qt::SizeHorCursor);
  // With no WaitCursor alive the override cursor reads Arrow. A nested WaitCursor ending does not
  // drop the wait pointer while the outer one lives.
  EXPECT_EQ(GetOverrideCursor(), Cursor::Arrow);
  {
    WaitCursor wait;
    EXPECT_EQ(GetOverrideCursor(), Cursor::Wait);
    {
      WaitCursor nested;
    }
    EXPECT_EQ(GetOverrideCursor(), Cursor::Wait);
  }
  EXPECT_EQ(GetOverrideCursor(), Cursor::Arrow);
}

}  // namespace
}  // namespace ui
