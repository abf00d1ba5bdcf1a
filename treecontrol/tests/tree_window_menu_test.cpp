// The tree window's context menu on real databases (SQLite, and PostgreSQL when its server
// runs): the rows of tzo_menu for the node's cabinet, level and selection kind, the PopupMenu
// event and the host's changes to the items inside it, the command that comes back, and the
// cases that show no menu at all.
#include "tree_window_fixture.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>

#include "ui/menu_tracker.h"

namespace {

using samples::testing::Driver;
using tree_window_test::TreeWindowTest;

// "-" for a separator, else "text=0x0003000C", with " disabled" when it cannot be chosen.
std::vector<std::string> Describe(const std::vector<ui::MenuItem>& items) {
    std::vector<std::string> out;
    for (const ui::MenuItem& item : items) {
        if (item.separator) {
            out.push_back("-");
            continue;
        }
        char id[16];
        // The id is printed as eight hex digits, so its two halves read off directly: the high
        // word carries pic_id and the low word action_id, e.g. Open with pic_id 3 and action 12
        // gives 0x0003000C, and Print copy with pic_id 5 and action 20 gives 0x00050014.
        std::snprintf(id, sizeof id, "0x%08X", item.id);
        out.push_back(item.text + "=" + id + (item.Enabled() ? "" : " disabled"));
    }
    return out;
}

// Rows of menu 1 at level 3 and type 'S', in seq_id order: Mail is inserted first but has seq_id
// 5, so it comes last.
const std::vector<std::string> kSingleDocumentMenu = {"Open=0x0003000C", "-", "Print=0x00000014",
                                                      "Print copy=0x00050014", "Mail=0x00000015"};

class TreeWindowMenu : public TreeWindowTest {
protected:
    void SetUp() override {
        TreeWindowTest::SetUp();
        // A fatal failure in the base SetUp leaves no window to work on, so the database step is
        // not attempted.
        if (HasFatalFailure()) return;
        // A non-empty reason from OpenDatabase skips the case, e.g. PostgreSQL when its server is
        // not running.
        if (const std::string why = OpenDatabase(); !why.empty()) GTEST_SKIP() << why;
        // Menu 1 belongs to cabinet 101, menu 2 to cabinet 102; rows come by type and seq_id.
        Execute("INSERT INTO tzo_cab_menu_xref (menu_id, cabinet_id, menu_group_id) VALUES "
                "(1, 101, 1), (2, 102, 2)");
        // Level 3 rows serve documents, level 0 cabinets and level 2 document types; 'S' rows
        // serve a single selection and 'M' rows a multiple one. Cabinet 102 gets only menu 2's one
        // row.
        Execute(
            "INSERT INTO tzo_menu (menu_id, node_level, menu_type, seq_id, description, action_id, pic_id) VALUES "
            "(1, 3, 'S', 5, 'Mail', 21, 0), (1, 3, 'S', 1, 'Open', 12, 3), (1, 3, 'S', 2, '-', 0, 0), "
            "(1, 3, 'S', 3, 'Print', 20, 0), (1, 3, 'S', 4, 'Print copy', 20, 5), "
            "(1, 3, 'M', 1, 'Print all', 30, 0), (1, 3, 'M', 2, 'Merge', 31, 2), "
            "(1, 0, 'S', 1, 'Cabinet info', 40, 0), (1, 2, 'S', 1, 'Type info', 41, 0), "
            "(2, 3, 'S', 1, 'Other', 50, 0)");
        BuildSampleTree();
        SetSelection("D1", {"D1"});
    }

    // The right click, and the command that the menu posts.
    void RightClickAndSettle(const std::string& name) {
        RightClick(name);
        // The chosen command is posted rather than sent, so the event queue must run before the
        // events can hold the command.
        QCoreApplication::processEvents();
    }

    // m_menus records each tracked menu and answers it from its queue; m_scope is declared after
    // it, so it is built after the tracker it takes and destroyed before it.
    ui::ScriptedMenuTracker m_menus;
    ui::ScopedMenuTracker m_scope{m_menus};
};

// One right click: the clicks that set up the selection, the node clicked, the menu expected and
// the answer given.
struct MenuCase {
    const char* what;
    std::vector<std::pair<std::string, Qt::KeyboardModifiers>> clicks;  // before the right click
    std::string target;
    std::vector<std::string> items;  // empty: no menu is tracked
    // 0 dismisses the menu: the loop turns it into an empty answer.
    unsigned answer = 0;
    std::vector<std::string> events;
    // Value written to the control's PopupMenu property before the click; with 0 neither the event
    // nor a menu appears.
    int popupMenu = 1;
};

TEST_P(TreeWindowMenu, WhichMenuAndWhichCommand) {
    const MenuCase cases[] = {
        {"a selected document", {}, "D1", kSingleDocumentMenu, 0x0003000C,
         {"PopupMenu()", "DocumentCommand(11, 12)"}},
        {"several documents: the multiple menu, the command for the caret", {{"D3", Qt::ControlModifier}}, "D1",
         {"Print all=0x0000001E", "Merge=0x0002001F"}, 30, {"PopupMenu()", "DocumentCommand(13, 30)"}},
        {"a cabinet", {{"A", {}}}, "A", {"Cabinet info=0x00000028"}, 40, {"PopupMenu()", "CabinetCommand(101, 40)"}},
        {"a document type", {{"TA", {}}}, "TA", {"Type info=0x00000029"}, 41,
         {"PopupMenu()", "DocTypeCommand(1, 41)"}},
        {"another cabinet's document", {{"D6", {}}}, "D6", {"Other=0x00000032"}, 50,
         {"PopupMenu()", "DocumentCommand(16, 50)"}},
        {"dismissed", {}, "D1", kSingleDocumentMenu, 0, {"PopupMenu()"}},
        {"an unselected node", {}, "D2", {}, 0, {}},
        {"PopupMenu 0", {}, "D1", {}, 0, {}, 0},
        {"a cabinet without rows for its level", {{"G", {}}}, "G", {}, 0, {}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases' clicks change the selection, so each case starts again from D1 alone.
        SetSelection("D1", {"D1"});
        hosted.dispatch().put("PopupMenu", int32_t(c.popupMenu));
        for (const auto& [node, mods] : c.clicks) Click(node, mods);
        // Drops the events of the setup clicks, so only the right click's events are compared.
        hosted.TakeEvents();
        const std::vector<std::string> selectedBefore = Selected();
        const ui::TreeItem caretBefore = Tree().GetCaretItem();
        m_menus.Clear();
        m_menus.QueueAnswer(c.answer ? std::optional<unsigned>(c.answer) : std::nullopt);

        RightClickAndSettle(c.target);

        const auto records = m_menus.Records();
        if (c.items.empty()) {
            EXPECT_TRUE(records.empty());
        } else {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(Describe(records[0].items), c.items);
            // The menu opens at the clicked label's point, in screen coordinates.
            EXPECT_EQ(records[0].screen, Tree().ClientToScreen(LabelPoint(c.target)));
            EXPECT_TRUE(records[0].flags & ui::TPM_RIGHTBUTTON);
        }
        EXPECT_EQ(hosted.TakeEvents(), c.events);
        // The right button moves neither the caret nor the selection.
        EXPECT_EQ(Selected(), selectedBefore);
        EXPECT_EQ(Tree().GetCaretItem(), caretBefore);
    }
}

struct EditCase {
    const char* what;
    std::function<void(automation::Dispatch&)> edit;  // what the host does inside PopupMenu
    std::vector<std::string> items;
    unsigned answer = 0;
    std::vector<std::string> events;
};

TEST_P(TreeWindowMenu, HostChangesTheItemsInsidePopupMenu) {
    using automation::Dispatch;
    // With text the method gets the action and the text, otherwise the action alone.
    const auto call = [](Dispatch& d, const char* method, int32_t action, const char* text = nullptr) {
        if (text) {
            d.call(method, {action, std::string(text)});
        } else {
            d.call(method, {action});
        }
    };
    // The items each edit leaves, checked against kSingleDocumentMenu; an empty list means no menu
    // is tracked, and empty events mean PopupMenu alone.
    const EditCase cases[] = {
        {"override gives a new text, same id", [&](Dispatch& d) { call(d, "OverrideMenuItem", 21, "Send"); },
         {"Open=0x0003000C", "-", "Print=0x00000014", "Print copy=0x00050014", "Send=0x00000015"}, 0x15,
         {"PopupMenu()", "DocumentCommand(11, 21)"}},
        {"hide removes both adjacent items of an action", [&](Dispatch& d) { call(d, "HideMenuItem", 20); },
         {"Open=0x0003000C", "-", "Mail=0x00000015"}},
        {"action 0 reaches the separators", [&](Dispatch& d) { call(d, "HideMenuItem", 0); },
         {"Open=0x0003000C", "Print=0x00000014", "Print copy=0x00050014", "Mail=0x00000015"}},
        {"a deactivated item cannot be chosen", [&](Dispatch& d) { call(d, "DeactivateMenuItem", 12); },
         {"Open=0x0003000C disabled", "-", "Print=0x00000014", "Print copy=0x00050014", "Mail=0x00000015"},
         0x0003000C, {"PopupMenu()"}},
        {"override enables a deactivated item",
         [&](Dispatch& d) {
             // Deactivating first shows that the later override both renames the item and makes it
             // choosable again.
             call(d, "DeactivateMenuItem", 21);
             call(d, "OverrideMenuItem", 21, "Send");
         },
         {"Open=0x0003000C", "-", "Print=0x00000014", "Print copy=0x00050014", "Send=0x00000015"}},
        {"an action that is not there changes nothing", [&](Dispatch& d) { call(d, "HideMenuItem", 0x3000C); },
         kSingleDocumentMenu},
        {"a menu left empty is not shown",
         [&](Dispatch& d) {
             // Actions 12, 0, 20 and 21 cover all five rows, so nothing is left to show, yet
             // PopupMenu was still raised.
             for (int32_t action : {12, 0, 20, 21}) call(d, "HideMenuItem", action);
         },
         {}, 0, {"PopupMenu()"}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler is connected for one case only and disconnected right after, so one case's
        // edit never reaches the next menu.
        const int cookie =
            Control().connect_events([&](const automation::MemberInfo& e, std::span<automation::Variant>) {
                if (e.name == "PopupMenu") c.edit(hosted.dispatch());
            });
        m_menus.Clear();
        m_menus.QueueAnswer(c.answer ? std::optional<unsigned>(c.answer) : std::nullopt);
        RightClickAndSettle("D1");
        Control().disconnect_events(cookie);

        const auto records = m_menus.Records();
        if (c.items.empty()) {
            EXPECT_TRUE(records.empty());
        } else {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(Describe(records[0].items), c.items);
        }
        const std::vector<std::string> events = c.events.empty() ? std::vector<std::string>{"PopupMenu()"} : c.events;
        EXPECT_EQ(hosted.TakeEvents(), events);
    }
}

TEST_P(TreeWindowMenu, AFailingMenuQueryShowsTheErrorAndNoMenu) {
    // Without the table the menu query fails, which must surface as a message box rather than a
    // menu or an event.
    Execute("DROP TABLE tzo_menu");
    RightClickAndSettle("D1");
    EXPECT_TRUE(m_menus.Records().empty());
    EXPECT_TRUE(hosted.TakeEvents().empty());
    const auto boxes = hosted.site().dialogs.Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "NIVOR TreeView Control");
    EXPECT_FALSE(boxes[0].text.empty());
    // The failed query leaves the window's popup menu with no items.
    EXPECT_EQ(Tree().PopupMenu().GetMenuItemCount(), 0);
}

// Every case runs on both drivers, named by driver_name.
INSTANTIATE_TEST_SUITE_P(Drivers, TreeWindowMenu, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const auto& info) { return samples::testing::driver_name(info.param); });

}  // namespace

namespace {

using samples::testing::Driver;
using tree_window_test::TreeWindowTest;

class TreeWindowIconMenu : public TreeWindowTest {
protected:
    void SetUp() override {
        TreeWindowTest::SetUp();
        if (HasFatalFailure()) return;
        if (const std::string why = OpenDatabase(); !why.empty()) GTEST_SKIP() << why;
        // Only cabinet 101 has a menu here, and its texts carry mnemonics for the key test.
        Execute("INSERT INTO tzo_cab_menu_xref (menu_id, cabinet_id, menu_group_id) VALUES (1, 101, 1)");
        Execute(
            "INSERT INTO tzo_menu (menu_id, node_level, menu_type, seq_id, description, action_id, pic_id) VALUES "
            "(1, 3, 'S', 1, '&Open', 12, 3), (1, 3, 'S', 2, '-', 0, 0), (1, 3, 'S', 3, '&Print', 20, 0), "
            "(1, 3, 'S', 4, '&Print copy', 20, 5), (1, 3, 'S', 5, '&Mail', 21, 0)");
        BuildSampleTree();
        SetSelection("D1", {"D1"});
        hosted.TakeEvents();
    }

    void RightClickAndSettle(const std::string& name) {
        RightClick(name);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    ui::ScriptedMenuTracker m_menus;
    ui::ScopedMenuTracker m_scope{m_menus};
};

TEST_P(TreeWindowIconMenu, EveryShowingDrawsTheItemsWithIconsAndKeepsOneRecordPerItem) {
    for (int showing = 1; showing <= 3; ++showing) {
        SCOPED_TRACE(showing);
        m_menus.Clear();
        m_menus.QueueAnswer(std::nullopt);
        RightClickAndSettle("D1");
        const auto records = m_menus.Records();
        ASSERT_EQ(records.size(), 1u);
        ASSERT_EQ(records[0].items.size(), 5u);
        for (const ui::MenuItem& item : records[0].items) EXPECT_TRUE(item.owner_draw) << item.text;
        // The records of the menu shown before are gone with it.
        EXPECT_EQ(Tree().IconMenu().Records().size(), 5u);
        // Open (pic_id 3) shows the strip's image 2 in its cell; Print (pic_id 0) shows none.
        const QImage& picture = records[0].picture;
        // Frame 3, Open 21, separator 6, then Print, Print copy and Mail at 21 each, then frame 3:
        // 96 pixels in all.
        ASSERT_EQ(picture.height(), 3 + 21 + 6 + 21 * 3 + 3);
        // Counts non-white pixels in the 16 x 16 cell at x 5 to 20, from two rows below a row's
        // top.
        const auto inked = [&](int top) {
            int count = 0;
            for (int y = top + 2; y < top + 18; ++y)
                for (int x = 5; x < 21; ++x) count += picture.pixel(x, y) != QColor(255, 255, 255).rgb();
            return count;
        };
        // Open's row starts at 3, inside the frame; Print's starts at 3 + 21 + 6 = 30 and has no
        // picture.
        EXPECT_GT(inked(3), 100);
        EXPECT_EQ(inked(3 + 21 + 6), 0);
    }
}

TEST_P(TreeWindowIconMenu, ATypedMnemonicChoosesTheLowestItemInAnyCase) {
    // 'p' matches both &Print and &Print copy, and the lower one, Print copy, is taken; 'M' and
    // 'o' show that case does not matter; 'x' matches nothing, so no item is chosen and only
    // PopupMenu is raised.
    const struct { char32_t key; unsigned chosen; std::vector<std::string> events; } cases[] = {
        {U'p', 0x00050014, {"PopupMenu()", "DocumentCommand(11, 20)"}},
        {U'M', 0x00000015, {"PopupMenu()", "DocumentCommand(11, 21)"}},
        {U'o', 0x0003000C, {"PopupMenu()", "DocumentCommand(11, 12)"}},
        {U'x', 0, {"PopupMenu()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(unsigned(c.key));
        m_menus.Clear();
        ui::MenuAnswer answer;
        answer.key = c.key;
        m_menus.QueueAnswer(answer);
        RightClickAndSettle("D1");
        const auto records = m_menus.Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].answer, c.chosen);
        EXPECT_EQ(hosted.TakeEvents(), c.events);
    }
}

TEST_P(TreeWindowIconMenu, AWindowMenuIsNeverDrawnWithIcons) {
    // Whether a menu counts as a window menu is decided by its last command: only kCloseCommand
    // there keeps the items from being drawn with icons.
    const struct { const char* what; unsigned lastId; bool ownerDrawn; } cases[] = {
        {"a window menu, Close last", CDocTreeWnd::kCloseCommand, false},
        {"any other menu", 0x00010001, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Menu menu;
        menu.AppendMenu(ui::MF_STRING, 61728, "&Restore");
        menu.AppendMenu(ui::MF_STRING, c.lastId, "&Close");
        m_menus.Clear();
        m_menus.QueueAnswer(std::nullopt);
        // Tracked directly on the tree with the scripted tracker, outside any right click, so only
        // the menu's own items decide how it is drawn.
        menu.TrackPopupMenu(ui::TPM_RETURNCMD, 0, 0, &Tree(), &m_menus);
        for (const ui::MenuItem& item : menu.Items()) EXPECT_EQ(item.owner_draw, c.ownerDrawn) << item.text;
    }
}

// The icon menus run on both drivers as well.
INSTANTIATE_TEST_SUITE_P(Drivers, TreeWindowIconMenu, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const auto& info) { return samples::testing::driver_name(info.param); });

}  // namespace
