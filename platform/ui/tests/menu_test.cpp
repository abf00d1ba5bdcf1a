// Popup menus: items changed by position and by command, and the way a tracked menu's choice
// reaches its owner (posted after the tracking call, only for an enabled item).
#include <gtest/gtest.h>

#include <optional>

#include "test_support.h"
#include "ui/menu.h"
#include "ui/menu_tracker.h"
#include "ui/window.h"

namespace ui {
namespace {

// Records each command id; a menu choice must arrive with code 0 and no sender control.
class CommandOwner : public Window {
 public:
  std::vector<int> commands;

 protected:
  bool OnCommand(int id, int code, Window* sender) override {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(sender, nullptr);
    commands.push_back(id);
    return true;
  }
};

// Renders each item as "-" for a separator, else "text=id", with "!" when Enabled() is false,
// which covers both grayed and disabled items.
std::vector<std::string> Texts(const Menu& menu) {
  std::vector<std::string> out;
  for (const MenuItem& item : menu.Items()) {
    out.push_back(item.separator ? "-" : item.text + "=" + std::to_string(item.id) + (item.Enabled() ? "" : "!"));
  }
  return out;
}

TEST(Menu, ItemsChangeByPositionAndByCommand) {
  Menu menu;
  menu.AppendMenu(MF_STRING, 7, "Open");
  menu.AppendMenu(MF_SEPARATOR, 99);  // a separator's id is always 0
  menu.AppendMenu(MF_STRING | MF_GRAYED, 8, "Print");
  menu.AppendMenu(MF_STRING, 8, "Print again");
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Open=7", "-", "Print=8!", "Print again=8"}));
  // The separator reports id 0; position 4 is past the last index 3 and gives 0xFFFFFFFF.
  EXPECT_EQ(menu.GetMenuItemID(1), 0u);
  EXPECT_EQ(menu.GetMenuItemID(4), 0xFFFFFFFFu);
  EXPECT_EQ(menu.GetMenuState(1, MF_BYPOSITION), unsigned(MF_SEPARATOR));

  // By command the first item with the id; a separator is never found by command.
  EXPECT_EQ(menu.EnableMenuItem(8, MF_BYCOMMAND | MF_ENABLED), int(MF_GRAYED));
  // EnableMenuItem returns the earlier state: "Print" was grayed, and position 3 was enabled.
  EXPECT_EQ(menu.EnableMenuItem(3, MF_BYPOSITION | MF_DISABLED), int(MF_ENABLED));
  EXPECT_EQ(menu.GetMenuState(3, MF_BYPOSITION), unsigned(MF_DISABLED));
  // Only the separator has id 0, and separators are never found by command, so the call fails with
  // -1.
  EXPECT_EQ(menu.EnableMenuItem(0, MF_BYCOMMAND | MF_GRAYED), -1);
  // Changes the first item with id 8 ("Print") into "Send" with id 9; the separator at position 1
  // becomes a text item.
  EXPECT_TRUE(menu.ModifyMenu(8, MF_BYCOMMAND | MF_STRING, 9, "Send"));
  EXPECT_TRUE(menu.ModifyMenu(1, MF_BYPOSITION | MF_STRING, 0, "Was a line"));
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Open=7", "Was a line=0", "Send=9", "Print again=8!"}));

  EXPECT_TRUE(menu.RemoveMenu(0, MF_BYPOSITION));
  // Position 0 is gone, so by command this removes the only remaining id 8, "Print again";
  // position 5 and id 42 do not exist.
  EXPECT_TRUE(menu.RemoveMenu(8, MF_BYCOMMAND));
  EXPECT_FALSE(menu.RemoveMenu(5, MF_BYPOSITION));
  EXPECT_FALSE(menu.ModifyMenu(42, MF_BYCOMMAND, 1, "x"));
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Was a line=0", "Send=9"}));
  EXPECT_EQ(menu.GetMenuString(1, MF_BYPOSITION), "Send");
  menu.RemoveAll();
  EXPECT_EQ(menu.GetMenuItemCount(), 0);
}

TEST(Menu, TheChoiceReachesTheOwnerAfterTrackingReturns) {
  CommandOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, Rect(0, 0, 50, 50), 0, 0));
  Menu menu;
  // An id with high bits set checks that the whole unsigned value comes back unchanged.
  menu.AppendMenu(MF_STRING, 0x0003000C, "Open");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_DISABLED, 5, "Print");
  ScriptedMenuTracker tracker;

  struct Case {
    const char* what;
    std::optional<unsigned> answer;
    unsigned flags;
    int result;
    std::vector<int> commands;
  };
  // The result is 1 when a choice is posted, the id itself with TPM_RETURNCMD, and 0 for no valid
  // choice; TPM_NONOTIFY returns 1 but posts nothing.
  const Case cases[] = {
      {"a choice is posted", 0x0003000C, TPM_RIGHTBUTTON, 1, {0x0003000C}},
      {"returned instead of posted", 0x0003000C, TPM_RETURNCMD, 0x0003000C, {}},
      {"no command without notice", 0x0003000C, TPM_NONOTIFY, 1, {}},
      {"a disabled item cannot be chosen", 5u, 0, 0, {}},
      {"nor a separator", 0u, TPM_RETURNCMD, 0, {}},
      {"nor an id that is not there", 77u, 0, 0, {}},
      {"dismissed", std::nullopt, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner.commands.clear();
    tracker.Clear();
    tracker.QueueAnswer(c.answer);
    EXPECT_EQ(menu.TrackPopupMenu(c.flags, 30, 40, &owner, &tracker), c.result);
    EXPECT_TRUE(owner.commands.empty());  // nothing before the call has returned
    // Pumping delivers whatever was posted during tracking.
    testing::Pump();
    EXPECT_EQ(owner.commands, c.commands);
    const auto records = tracker.Records();
    // Each call records once, with its screen point and all 3 items, the separator included.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].screen, Point(30, 40));
    EXPECT_EQ(records[0].items.size(), 3u);
  }

  // The process's tracker answers when none is given; an empty menu is never shown.
  ScopedMenuTracker scope(tracker);
  tracker.Clear();
  tracker.QueueAnswer(0x0003000C);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0x0003000C);
  // An empty menu returns 0 and adds no record, so the count stays at 1.
  EXPECT_EQ(Menu().TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  EXPECT_EQ(tracker.Records().size(), 1u);

  // A command still on its way when the owner goes is dropped.
  tracker.QueueAnswer(0x0003000C);
  // The command is posted, and the owner is destroyed before the pump could deliver it.
  EXPECT_EQ(menu.TrackPopupMenu(0, 0, 0, &owner), 1);
  owner.DestroyWindow();
  owner.commands.clear();
  testing::Pump();
  EXPECT_TRUE(owner.commands.empty());
}

TEST(Menu, TheQtMenuShowsNothingOnAHeadlessPlatform) {
  CommandOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, Rect(0, 0, 50, 50), 0, 0));
  Menu menu;
  menu.AppendMenu(MF_STRING, 3, "Open");
  QtMenuTracker qt;
  // With the Qt tracker on this platform no choice is made, so TPM_RETURNCMD gives 0.
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner, &qt), 0);
}

}  // namespace
}  // namespace ui
