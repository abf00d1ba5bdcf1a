// The library NIVOR_TreeView as a host meets it, in real processes: registered into and
// removed from a registry file, created by ProgID in corvhost, and the sample script on a
// sample document base, measured in the picture it saves.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "automation/registry.h"
#include "corvhost_process.h"
#include "nivor_treeview_identity.h"
#include "nivor_treeview_proppage.h"
#include "treeview_layout.h"

namespace {

class ShellLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_registry = m_dir.filePath("registry.ini");
    }
    HostRun Corvhost(QStringList args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        args.prepend(m_registry);
        args.prepend("--registry");
        return RunCorvhost(QString::fromUtf8(CORVHOST_PATH), args, m_dir.path(), env);
    }
    void Register() {
        const HostRun r = Corvhost({"--register", NIVOR_LIBRARY});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    QTemporaryDir m_dir;
    QString m_registry;
};

TEST_F(ShellLibrary, RegisterAndUnregisterRoundTrip) {
    const automation::Registry registry(m_registry.toStdString());
    const automation::ClassEntry other{"{00000000-1111-2222-3333-444444444444}", "OTHER.Control.1",
                                       "Other", "/opt/other/libother.so", {}};
    registry.register_class(other);

    Register();
    const auto control = registry.find("KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->clsid, "{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}");
    EXPECT_EQ(control->name, "NIVOR_TreeView Control");
    EXPECT_EQ(control->library, std::filesystem::absolute(NIVOR_LIBRARY));
    const auto page = registry.find("{C0A04099-995A-4B48-8859-426AEB2E3DC1}");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->prog_id, "NIVORTREEVIEW.NIVORTreeViewPropPage.1");
    EXPECT_EQ(page->name, "NIVOR_TreeView Property Page");

    const HostRun describe = Corvhost({"--describe", nivor_treeview::kControlProgId});
    ASSERT_EQ(describe.exitCode, 0) << describe.err;
    const std::vector<std::string> lines = Lines(describe.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "class KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1 {7CD3756A-FDC7-4562-B638-3CAFB6E9DC02} "
                        "\"NIVOR_TreeView Control\"");
    EXPECT_NE(describe.out.find("property 8 SelectedCount: I4 readonly"), std::string::npos);
    EXPECT_NE(describe.out.find("event 8 SqlRequest() \"method StatementRequest\""), std::string::npos);

    const HostRun gone = Corvhost({"--unregister", NIVOR_LIBRARY});
    ASSERT_EQ(gone.exitCode, 0) << gone.err;
    EXPECT_FALSE(registry.find(nivor_treeview::kControlProgId));
    EXPECT_FALSE(registry.find(nivor_treeview::kPropPageProgId));
    EXPECT_EQ(registry.find("OTHER.Control.1"), other);
    EXPECT_NE(Corvhost({"--describe", nivor_treeview::kControlProgId}).exitCode, 0);
}

TEST_F(ShellLibrary, CorvhostCreatesTheControlByProgId) {
    Register();
    {
        std::ofstream script(Path("probe.corvhost"));
        script << "create NIVORTREEVIEW.NIVORTreeViewPropPage.1\n"
                  "snapshot page.png\n"
                  "create KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1\n"
                  "get DOBFormat\n"
                  "set SelectedCount 1\n"
                  "get SelectedCount\n"
                  "call SqlInit -1 \"SELECT 1\" 1\n"
                  "call SqlInit 2 \"SELECT 1\" 1\n"
                  "call SqlAdd 3 \" x\"\n"
                  "call Requery\n"
                  "call Init \"\" \"\" \"\" \"\"\n"
                  "resize 200 150\n"
                  "snapshot probe.png\n"
                  "quit\n";
    }
    const HostRun r = Corvhost({"probe.corvhost"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> expected = {
        "= \"%m/%d/%Y\"",
        "error 383: Property is read-only",
        "= 0",
        "= 1",
        "= 0",
        "= 1",
        "= empty",
        "messagebox \"No DSN specified. Call Init method!\" \"NIVOR TreeView Control\" 0 -> 1",
        "= empty",
    };
    EXPECT_EQ(Lines(r.out), expected);
    const QImage picture(QString::fromStdString(Path("probe.png")));
    EXPECT_EQ(picture.size(), QSize(200, 150));
    // The property page is served by the same library, at its dialog size.
    const QImage page(QString::fromStdString(Path("page.png")));
    const ui::Rect pageSize = CNIVOR_TreeViewPropPage::ToPixels(CNIVOR_TreeViewPropPage::kDialogUnits);
    EXPECT_EQ(page.size(), QSize(pageSize.Width(), pageSize.Height()));
}

// The sample script on a sample base: the picture shows the filter box and the button in a
// 20-pixel row over the tree, all 10 pixels short of the right edge, where the strip is.
TEST_F(ShellLibrary, SampleScriptShowsTheControl) {
    Register();
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVANE_SAMPLEGEN", SAMPLEGEN_PATH);
    make.setProcessEnvironment(env);
    make.start(CORVANE_SOURCE_DIR "/samples/make-sample-base", {m_dir.filePath("base")});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    env.insert("ODBCSYSINI", CORVANE_SOURCE_DIR "/scripts/odbc");
    env.insert("ODBCINI", m_dir.filePath("base/odbc.ini"));
    const HostRun r = Corvhost({CORVANE_SOURCE_DIR "/samples/tree/show.corvhost"}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "= empty");  // Init: no message box
    EXPECT_EQ(lines[1], "event FilterApplied()");
    EXPECT_EQ(lines[2], "event SqlRequest()");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "= 0"), 8);  // every SqlInit taken

    const QImage png(QString::fromStdString(Path("tree.png")));
    ASSERT_EQ(png.size(), QSize(320, 400));
    const QRgb back = png.pixel(319, 200);
    const QRgb white = qRgb(255, 255, 255);
    const auto dark = qRgb(113, 111, 100);
    // Strip at x 313 to 316, the whole height.
    for (int y : {1, 10, 200, 398}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(png.pixel(313, y), white);
        EXPECT_EQ(png.pixel(316, y), dark);
        EXPECT_EQ(png.pixel(311, y), back);
    }
    // The tree from y 20 to the bottom, x 0 to 309: its frame is black at both ends.
    EXPECT_EQ(png.pixel(0, 200), qRgb(0, 0, 0));
    EXPECT_EQ(png.pixel(309, 200), qRgb(0, 0, 0));
    EXPECT_EQ(png.pixel(150, 20), qRgb(0, 0, 0));
    EXPECT_EQ(png.pixel(150, 399), qRgb(0, 0, 0));
    EXPECT_NE(png.pixel(310, 200), qRgb(0, 0, 0));
    // Filter box from x 0 to 287 in the first row, the button from 289 to 309 with its icon.
    EXPECT_EQ(png.pixel(150, 0), qRgb(0, 0, 0));
    EXPECT_EQ(png.pixel(287, 10), qRgb(0, 0, 0));
    bool green = false;
    for (int y = 2; y < 18; ++y)
        for (int x = 291; x < 308; ++x)
            if (qGreen(png.pixel(x, y)) > 100 && qRed(png.pixel(x, y)) < 60) green = true;
    EXPECT_TRUE(green) << "no requery icon in the button";
}

}  // namespace
