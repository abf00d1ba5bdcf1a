// The edit and the button: real keys and clicks through the window layer, the notifications
// their parent gets, and handlers of subclasses that change the default.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "test_support.h"
#include "ui/button.h"
#include "ui/clipboard.h"
#include "ui/dc.h"
#include "ui/edit.h"
#include "ui/keys.h"

namespace ui {
namespace {

std::string CodeName(int code) {
  switch (code) {
    case EN_SETFOCUS: return "EN_SETFOCUS";
    case EN_KILLFOCUS: return "EN_KILLFOCUS";
    case EN_CHANGE: return "EN_CHANGE";
    case EN_MAXTEXT: return "EN_MAXTEXT";
    case EN_RETURN: return "EN_RETURN";
    case EN_ESCAPE: return "EN_ESCAPE";
    case BN_CLICKED: return "BN_CLICKED";
    default: return std::to_string(code);
  }
}

class CommandParent : public Window {
 public:
  std::vector<std::string> log;
  std::vector<Window*> senders;
  std::function<bool(const Message&)> pre_translate;
  std::function<void(int id, int code)> on_command;

  bool PreTranslateMessage(const Message& m) override { return pre_translate && pre_translate(m); }

 protected:
  bool OnCommand(int id, int code, Window* sender) override {
    log.push_back(std::to_string(id) + " " + CodeName(code));
    senders.push_back(sender);
    if (on_command) on_command(id, code);
    return true;
  }
};

struct ControlsFixture : ::testing::Test {
  CommandParent parent;
  Window other;  // somewhere else for the focus to go
  void SetUp() override {
    testing::ShowActive(parent, 300, 100);
    other.Create(&parent, Rect::FromSize(0, 60, 50, 20), 9);
  }
  std::vector<std::string> Without(const std::vector<std::string>& log, const std::string& code) {
    std::vector<std::string> out;
    for (const auto& s : log) {
      if (s.find(code) == std::string::npos) out.push_back(s);
    }
    return out;
  }
};

TEST_F(ControlsFixture, EditTypesAndReportsFocusChangesEnterAndEscape) {
  Edit edit;
  ASSERT_TRUE(edit.Create(&parent, Rect::FromSize(0, 0, 120, 20), 1, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                          WS_EX_CLIENTEDGE));
  edit.SetFocus();
  QTest::keyClicks(&edit, "ab");
  EXPECT_EQ(edit.GetWindowText(), "ab");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.GetWindowText(), "a");
  QTest::keyClick(&edit, Qt::Key_Return);
  QTest::keyClick(&edit, Qt::Key_Escape);
  QTest::keyClick(&edit, Qt::Key_Tab);  // nothing by default: no text, the focus stays
  EXPECT_TRUE(edit.HasFocus());
  EXPECT_EQ(edit.GetWindowText(), "a");
  other.SetFocus();
  EXPECT_EQ(parent.log, (std::vector<std::string>{"1 EN_SETFOCUS", "1 EN_CHANGE", "1 EN_CHANGE", "1 EN_CHANGE",
                                                  "1 EN_RETURN", "1 EN_ESCAPE", "1 EN_KILLFOCUS"}));
  EXPECT_EQ(parent.senders.front(), &edit);

  // Text set by the program is reported as a change too; a click takes the focus back.
  parent.log.clear();
  edit.SetWindowText("new");
  QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(edit.HasFocus());
  EXPECT_EQ(Window::GetFocus(), &edit);
  EXPECT_EQ(parent.log, (std::vector<std::string>{"1 EN_CHANGE", "1 EN_SETFOCUS"}));
}

// The fill trigger of the tree control: Enter in the edit is eaten by the parent, which moves
// the focus on; the edit's kill-focus notice arrives while Enter is still down.
TEST_F(ControlsFixture, EnterEatenByTheParentStillShowsDownWhenTheEditLosesTheFocus) {
  Edit edit;
  edit.Create(&parent, Rect::FromSize(0, 0, 120, 20), 1);
  edit.SetFocus();
  parent.pre_translate = [&](const Message& m) {
    if (m.message == WM_KEYDOWN && m.key == VK_RETURN && m.target == &edit) {
      other.SetFocus();
      return true;
    }
    return false;
  };
  bool enter_down_at_kill_focus = false;
  parent.on_command = [&](int, int code) {
    if (code == EN_KILLFOCUS) enter_down_at_kill_focus = (GetKeyState(VK_RETURN) & 0xF000) != 0;
  };
  parent.log.clear();
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_TRUE(enter_down_at_kill_focus);
  EXPECT_EQ(parent.log, (std::vector<std::string>{"1 EN_KILLFOCUS"}));  // no EN_RETURN: the key was eaten
  EXPECT_TRUE(other.HasFocus());
}

// The additions the date edit builds on: the character at a point, the modified flag, copy,
// scrolling the caret without losing the selection, the back colour and the paint-after hook.
TEST_F(ControlsFixture, EditAdditionsForSegmentedEdits) {
  struct Painted : Edit {
    int paints = 0;
    void OnPaintAfter(DC& dc) override {
      ++paints;
      dc.FillSolidRect(Rect(0, 0, 3, 3), RGB(255, 0, 0));
    }
  };
  Painted edit;
  ASSERT_TRUE(edit.Create(&parent, Rect::FromSize(0, 0, 160, 20), 1));
  edit.SetFocus();
  edit.SetWindowText("12.04.2006");
  EXPECT_FALSE(edit.GetModify());
  EXPECT_EQ(edit.CharFromPos({0, 5}), 0);
  EXPECT_EQ(edit.CharFromPos({150, 5}), 10);
  const int middle = edit.CharFromPos({30, 5});
  EXPECT_GT(middle, 0);
  EXPECT_LT(middle, 10);

  edit.SetSel(3, 5);
  edit.ScrollCaret();
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 5);
  edit.Copy();
  EXPECT_EQ(GetClipboardText(), "04");

  QTest::keyClick(&edit, Qt::Key_7);
  EXPECT_EQ(edit.GetWindowText(), "12.7.2006");
  EXPECT_TRUE(edit.GetModify());
  edit.SetModify(false);
  EXPECT_FALSE(edit.GetModify());

  edit.SetEditBackColor(RGB(10, 200, 30));
  edit.SetMargins(40, 0);
  EXPECT_EQ(edit.CharFromPos({30, 5}), 0);
  const QImage image = edit.grab().toImage();
  EXPECT_GT(edit.paints, 0);
  EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(150, 15), QColor(10, 200, 30));
}

TEST_F(ControlsFixture, SubclassHandlersDecideWhatTheEditDoes) {
  struct DigitsRefused : Edit {
    void OnChar(std::uint32_t ch, std::uint32_t repeat, std::uint32_t flags) override {
      if (ch >= '0' && ch <= '9') return;  // swallowed: no default
      Edit::OnChar(ch, repeat, flags);
    }
    void OnKeyDown(std::uint32_t vk, std::uint32_t repeat, std::uint32_t flags) override {
      if (vk == VK_HOME) return;
      Edit::OnKeyDown(vk, repeat, flags);
    }
  } edit;
  edit.Create(&parent, Rect::FromSize(0, 0, 120, 20), 1);
  edit.SetFocus();
  QTest::keyClicks(&edit, "a1b2");
  EXPECT_EQ(edit.GetWindowText(), "ab");
  QTest::keyClick(&edit, Qt::Key_Home);
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 2);  // Home was swallowed
  QTest::keyClick(&edit, Qt::Key_Left);
  edit.GetSel(start, end);
  EXPECT_EQ(start, 1);

  // A key sent on by the program takes the same default.
  Message left;
  left.message = WM_KEYDOWN;
  left.key = VK_LEFT;
  edit.SendMessage(left);
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
}

TEST_F(ControlsFixture, EditSelectionReplacementAndLimit) {
  Edit edit;
  edit.Create(&parent, Rect::FromSize(0, 0, 120, 20), 4);
  edit.SetWindowText("hello");
  edit.SetSel(0, -1);
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  edit.SetSel(1, 3);
  edit.ReplaceSel("EY");
  EXPECT_EQ(edit.GetWindowText(), "hEYlo");
  edit.SetSel(-1, 0);
  edit.GetSel(start, end);
  EXPECT_EQ(start, end);

  edit.SetWindowText("");
  edit.LimitText(3);
  edit.SetFocus();
  parent.log.clear();
  QTest::keyClicks(&edit, "abcd");
  EXPECT_EQ(edit.GetWindowText(), "abc");
  EXPECT_EQ(Without(parent.log, "EN_CHANGE"), (std::vector<std::string>{"4 EN_MAXTEXT"}));
}

TEST_F(ControlsFixture, ButtonClicksReachTheParentAsCommands) {
  Button button;
  ASSERT_TRUE(button.Create(&parent, Rect::FromSize(200, 0, 21, 20), 3, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_ICON));
  Bitmap picture(16, 16, RGB(0, 128, 0));
  button.SetIcon(Icon(picture.image()));
  EXPECT_FALSE(button.GetIcon().IsNull());
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(button.HasFocus());
  QTest::keyClick(&button, Qt::Key_Space);
  button.Click();
  EXPECT_EQ(parent.log, (std::vector<std::string>{"3 BN_CLICKED", "3 BN_CLICKED", "3 BN_CLICKED"}));
  EXPECT_EQ(parent.senders.front(), &button);

  Button ok;
  ok.Create(&parent, Rect::FromSize(100, 0, 60, 20), 1, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON);
  ok.SetWindowText("OK");
  EXPECT_TRUE(ok.IsDefault());
  EXPECT_EQ(ok.GetWindowText(), "OK");
  // A disabled button sends nothing.
  parent.log.clear();
  ok.EnableWindow(false);
  QTest::mouseClick(&ok, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(parent.log.empty());
}

}  // namespace
}  // namespace ui
