// The context menu as a host meets it, in a real corvhost process on the real library and a
// SQLite base: the menu is printed when it is tracked, the script answers it (or dismisses it),
// the host's PopupMenu handler changes it, and an unanswered menu never waits for anyone.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>

#include "corvhost_process.h"
#include "nivor_treeview_identity.h"
#include "odbc_session.h"
#include "test_databases.h"

namespace {

using samples::testing::Driver;

// The lines from the first one that starts with the prefix on.
std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& prefix) {
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    return {first, lines.end()};
}

// A SQLite base with one cabinet whose menu has Open (pic_id 3), a separator and Print, and
// the control registered in the folder's registry. Empty on failure, with the reason.
struct MenuBase {
    std::string dsn;
    QString registry;
    std::string error;
};

MenuBase MakeMenuBase(const QTemporaryDir& dir) {
    MenuBase base;
    std::string why;
    const auto db = samples::testing::fresh_database(Driver::SQLite, &why);
    if (!db) {
        base.error = why;
        return base;
    }
    samples::testing::create_document_schema(*db);
    samples::docbase::OdbcSession session("DSN=" + db->dsn + ";");
    session.execute("INSERT INTO tzo_cabinet (id, description, icon_location, seq_no) VALUES "
                    "(1, 'Patients', NULL, 1)");
    session.execute("INSERT INTO tzo_cab_menu_xref (menu_id, cabinet_id, menu_group_id) VALUES (4, 1, 1)");
    session.execute(
        "INSERT INTO tzo_menu (menu_id, node_level, menu_type, seq_id, description, action_id, pic_id) VALUES "
        "(4, 0, 'S', 1, 'Open', 12, 3), (4, 0, 'S', 2, '-', 0, 0), (4, 0, 'S', 3, 'Print', 20, 0)");
    base.dsn = db->dsn;
    base.registry = dir.filePath("registry.ini");
    const HostRun registered =
        RunCorvhost(CORVHOST_PATH, {"--registry", base.registry, "--register", NIVOR_LIBRARY}, dir.path());
    if (registered.exitCode != 0) base.error = registered.err;
    return base;
}

// The script's first lines: the control on the base, the cabinet's row clicked (the tree's
// first row: 16 pixels from y = 23, its label from x = 36).
std::string MenuScriptStart(const MenuBase& base) {
    std::string script = "create " + std::string(nivor_treeview::kLibrary.control.prog_id) + "\n";
    script += "resize 300 200\n";
    script += "on SqlRequest do call SqlInit 0 \"SELECT 1, 'F1', 'Smith', '1'\" 1\n";
    script += "call Init \"" + base.dsn + "\" \"\" \"\" \"\"\n";
    script += "call Requery\nwait 300\nclick 50 31\n";
    return script;
}

TEST(TreeWindowHost, TheScriptAnswersTheContextMenu) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string why;
    const auto db = samples::testing::fresh_database(Driver::SQLite, &why);
    ASSERT_TRUE(db) << why;
    samples::testing::create_document_schema(*db);
    samples::docbase::OdbcSession session("DSN=" + db->dsn + ";");
    session.execute("INSERT INTO tzo_cabinet (id, description, icon_location, seq_no) VALUES "
                    "(1, 'Patients', NULL, 1)");
    session.execute("INSERT INTO tzo_cab_menu_xref (menu_id, cabinet_id, menu_group_id) VALUES (4, 1, 1)");
    session.execute(
        "INSERT INTO tzo_menu (menu_id, node_level, menu_type, seq_id, description, action_id, pic_id) VALUES "
        "(4, 0, 'S', 1, 'Open', 12, 3), (4, 0, 'S', 2, '-', 0, 0), (4, 0, 'S', 3, 'Print', 20, 0)");

    const QString registry = dir.filePath("registry.ini");
    const HostRun registered =
        RunCorvhost(CORVHOST_PATH, {"--registry", registry, "--register", NIVOR_LIBRARY}, dir.path());
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    {
        // The cabinet's row is the tree's first: 16 pixels from y = 23, its label from x = 36.
        std::ofstream script(dir.filePath("menu.corvhost").toStdString());
        script << "create " << nivor_treeview::kLibrary.control.prog_id << "\n"
               << "resize 300 200\n"
               << "on SqlRequest do call SqlInit 0 \"SELECT 1, 'F1', 'Smith', '1'\" 1\n"
               << "call Init \"" << db->dsn << "\" \"\" \"\" \"\"\n"
               << "call Requery\n"
               << "wait 300\n"
               << "click 50 31\n"
               << "echo first\n"
               << "on PopupMenu do call DeactivateMenuItem 20\n"
               << "answer-menu 196620\n"
               << "click 50 31 right\n"
               << "echo second\n"
               << "answer-menu cancel\n"
               << "click 50 31 right\n"
               << "echo third\n"
               << "click 50 31 right\n"
               << "quit\n";
    }
    const HostRun run = RunCorvhost(CORVHOST_PATH, {"--registry", registry, "menu.corvhost"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const std::vector<std::string> expected = {
        "first",
        "event PopupMenu()",
        "= empty",
        "menu 3 items",
        "  item 196620 \"Open\"",
        "  separator",
        "  item 20 \"Print\" disabled",
        "menu -> 196620",
        "event CabinetCommand(1, 12)",
        "second",
        "event PopupMenu()",
        "= empty",
        "menu 3 items",
        "  item 196620 \"Open\"",
        "  separator",
        "  item 20 \"Print\" disabled",
        "menu -> cancel",
        "third",
        "event PopupMenu()",
        "= empty",
        "menu 3 items",
        "  item 196620 \"Open\"",
        "  separator",
        "  item 20 \"Print\" disabled",
        "menu -> cancel",
    };
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_EQ(From(lines, "first"), expected) << run.out;
}

TEST(TreeWindowHost, TheScriptSavesTheMenusPictureAndAnswersByKey) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const MenuBase base = MakeMenuBase(dir);
    ASSERT_TRUE(base.error.empty()) << base.error;
    {
        std::ofstream script(dir.filePath("menu.corvhost").toStdString());
        script << MenuScriptStart(base) << "echo first\n"
               << "answer-menu cancel picture menu.png hover 196620\n"
               << "click 50 31 right\n"
               << "echo second\n"
               << "on PopupMenu do call OverrideMenuItem 20 \"&Print\"\n"
               << "answer-menu key P\n"
               << "click 50 31 right\n"
               << "echo third\n"
               << "answer-menu 20 picture no-such-folder/menu.png\n"
               << "click 50 31 right\n"
               << "echo fourth\n"
               << "answer-menu key\n"
               << "quit\n";
    }
    const HostRun run = RunCorvhost(CORVHOST_PATH, {"--registry", base.registry, "menu.corvhost"}, dir.path());
    const std::vector<std::string> lines = Lines(run.out);
    std::vector<std::string> answers;
    for (const std::string& line : From(lines, "first"))
        if (line.rfind("menu ", 0) == 0 || line.rfind("event", 0) == 0 || line.rfind("error", 0) == 0 ||
            line.rfind("echo", 0) == 0)
            answers.push_back(line);
    // Open and Print are 21 pixels high, the separator 6, inside a 3-pixel frame.
    const std::vector<std::string> expected = {
        "event PopupMenu()", "menu 3 items", "menu picture menu.png 83x54", "menu -> cancel",
        "event PopupMenu()", "menu 3 items", "menu -> 20", "event CabinetCommand(1, 20)",
        "event PopupMenu()", "menu 3 items", "error: cannot write the menu picture no-such-folder/menu.png",
        "menu -> 20", "event CabinetCommand(1, 20)",
        "error: line 19: usage: answer-menu ID|cancel|key C [picture FILE.png] [hover ID] [open \"SUBMENU\"]",
    };
    EXPECT_EQ(answers, expected) << run.out;

    const QImage picture(dir.filePath("menu.png"));
    ASSERT_FALSE(picture.isNull());
    // Open, hovered: the highlight behind its text, the strip's picture in its cell; Print, with
    // no picture, on the menu's white.
    EXPECT_EQ(picture.pixelColor(70, 5), QColor(49, 106, 197));
    int inked = 0;
    for (int y = 5; y < 21; ++y)
        for (int x = 5; x < 21; ++x) inked += picture.pixelColor(x, y) != QColor(255, 255, 255);
    EXPECT_GT(inked, 100);
    EXPECT_EQ(picture.pixelColor(70, 3 + 21 + 6 + 3), QColor(255, 255, 255));
}

}  // namespace
