// The tree sample's script, end to end: samples/tree/browse makes a fresh sample base, registers
// the control and runs browse.corvhost in the real corvhost. The script finds its rows by
// position, so a change of the tree's layout, of the sample base or of the menus shows here as
// a lost selection or a menu answered with nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct BrowseRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string err;
};

BrowseRun RunBrowse(const QString& folder) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start("bash", {BROWSE_SCRIPT, "--build", CORVANE_BUILD_DIR, folder});
    BrowseRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.err = "browse did not finish";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    std::istringstream out(process.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(out, line);) run.lines.push_back(line);
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// The lines that start with one of the prefixes, in order.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                           const std::vector<std::string>& prefixes) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                kept.push_back(line);
                break;
            }
    return kept;
}

bool IsWhite(QRgb pixel) { return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240; }
// The selection's highlight: a strong blue.
bool IsSelection(QRgb pixel) { return qBlue(pixel) > 150 && qBlue(pixel) > qRed(pixel) + 80; }

TEST(TreeBrowse, TheScriptFillsExpandsSelectsAndAnswersTheMenu) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const BrowseRun run = RunBrowse(folder.path() + "/base");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<std::string> events =
        LinesStartingWith(run.lines, {"event ", "menu ->", "error"});
    ASSERT_EQ(events.size(), 7u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(events[0], "event FilterApplied()");
    EXPECT_EQ(events[1], "event SqlRequest()");
    // Two different documents were selected, and the command is about one of them.
    ASSERT_EQ(events[2].rfind("event DocumentSelected(", 0), 0u) << events[2];
    ASSERT_EQ(events[3].rfind("event DocumentSelected(", 0), 0u) << events[3];
    EXPECT_NE(events[2], events[3]);
    EXPECT_EQ(events[4], "event PopupMenu()");
    EXPECT_EQ(events[5], "menu -> 262165");
    const std::string secondId = events[3].substr(23, events[3].find(',') - 23);
    EXPECT_EQ(events[6], "event DocumentCommand(" + secondId + ", 21)");

    const QImage picture(folder.path() + "/base/browse.png");
    ASSERT_FALSE(picture.isNull());
    // Rows 5 and 6 (from y = 103, 16 pixels each) are the selected letters, probed above their
    // text; row 7, a document type, is not selected past its label; the Recent Documents row
    // shows its cabinet's icon.
    enum class Look { Selected, Blank, Drawn };
    const struct { int x, y; Look look; const char* what; } probes[] = {
        {200, 105, Look::Selected, "first selected document"},
        {200, 121, Look::Selected, "second selected document"},
        {200, 140, Look::Blank, "beside an unselected document type"},
        {30, 31, Look::Drawn, "the Recent Documents cabinet's icon"},
    };
    for (const auto& probe : probes) {
        const QRgb pixel = picture.pixel(probe.x, probe.y);
        const bool seen = probe.look == Look::Selected ? IsSelection(pixel)
                          : probe.look == Look::Blank  ? IsWhite(pixel)
                                                       : !IsWhite(pixel);
        EXPECT_TRUE(seen) << probe.what << ": " << std::hex << pixel;
    }
    // The Physicians cabinet (row 17 after the expansions) shows its first folder.
    bool physicianLabel = false;
    for (int x = 60; x < 160 && !physicianLabel; ++x) physicianLabel = !IsWhite(picture.pixel(x, 303));
    EXPECT_TRUE(physicianLabel) << "no label on the first physician's row";

    // The context menu's picture: Open All, Print All (under the pointer), Fax All, a separator
    // and Delete All, each command 21 pixels high with its picture in the cell at its left.
    const QImage menu(folder.path() + "/base/browse-menu.png");
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(menu.height(), 3 + 4 * 21 + 6 + 3);
    const int rows[] = {3, 24, 45, 72};
    for (int top : rows) {
        int inked = 0;
        for (int y = top + 2; y < top + 18; ++y)
            for (int x = 5; x < 21; ++x) inked += !IsWhite(menu.pixel(x, y));
        EXPECT_GT(inked, 40) << "no picture in the row at " << top;
    }
    EXPECT_TRUE(IsSelection(menu.pixel(menu.width() - 8, 26))) << "Print All is not highlighted";
    EXPECT_TRUE(IsWhite(menu.pixel(menu.width() - 8, 5))) << "Open All is highlighted";
    // Delete All's picture is a red cross.
    const QRgb cross = menu.pixel(13, 72 + 10);
    EXPECT_TRUE(qRed(cross) > 150 && qGreen(cross) < 80) << std::hex << cross;
}

}  // namespace
