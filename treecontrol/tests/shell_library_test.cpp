// The library NIVOR_TreeView as a host meets it, in real processes: registered into and
// removed from a registry file, created by ProgID in corvhost, and the sample script on a
// sample document base, measured in the picture it saves.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "automation/registry.h"
#include "corvhost_process.h"
#include "nivor_treeview_identity.h"
#include "treeview_layout.h"
#include "ui/color.h"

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
    // Another version of the control's type library, registered by someone else.
    const automation::TypeLibraryEntry newer{"{BEADCE18-2003-48A1-B073-352A0942A969}", 2, 0, 1033,
                                             "NIVOR_TREEVIEWLib", "a newer one", "", "/opt/other/libNIVOR2.so"};
    registry.register_type_library(newer);

    Register();
    const std::filesystem::path library = std::filesystem::absolute(NIVOR_LIBRARY);
    const auto control = registry.find("KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->clsid, "{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}");
    EXPECT_EQ(control->name, "NIVOR_TreeView Control");
    EXPECT_EQ(control->library, library);
    const auto page = registry.find("{C0A04099-995A-4B48-8859-426AEB2E3DC1}");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->prog_id, "NIVORTREEVIEW.NIVORTreeViewPropPage.1");
    EXPECT_EQ(page->name, "NIVOR_TreeView Property Page");

    // What registering wrote beside the control and its page, as the host's describe shows it,
    // then the interfaces with their identifiers and help strings.
    const HostRun describe = Corvhost({"--describe", nivor_treeview::kLibrary.control.prog_id});
    ASSERT_EQ(describe.exitCode, 0) << describe.err;
    const std::vector<std::string> lines = Lines(describe.out);
    const std::vector<std::string> records = {
        "class KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1 {7CD3756A-FDC7-4562-B638-3CAFB6E9DC02} \"NIVOR_TreeView Control\"",
        "  library " + library.string(),
        "  threading Apartment",
        "  control not insertable",
        "  miscstatus 0x00020191",
        "  toolbox bitmap 1",
        "  typelib {BEADCE18-2003-48A1-B073-352A0942A969} 1.0 NIVOR_TREEVIEWLib locale 1033 helpfile "
        "\"NIVOR_TreeView.hlp\" \"KVDCorv_TreeView ActiveX Control module\"",
        "  proppage {C0A04099-995A-4B48-8859-426AEB2E3DC1} NIVORTREEVIEW.NIVORTreeViewPropPage.1 "
        "\"NIVOR_TreeView Property Page\" threading Apartment",
        "interface _DNIVOR_TreeView {F7591E0A-0745-40CE-B3F6-E26F8FFE45BF} hidden "
        "\"Dispatch interface for KVDCorv_TreeView Control\"",
    };
    ASSERT_GE(lines.size(), records.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(records.size())), records);
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("events _DNIVOR_TreeViewEvents {242834E4-96C9-4436-9C6F-8540F153BB85} "
                    "\"Event interface for KVDCorv_TreeView Control\""));
    EXPECT_TRUE(has("  property 8 SelectedCount: I4 readonly \"property SelectedCount\""));
    EXPECT_TRUE(has("  event 8 SqlRequest() \"method StatementRequest\""));

    // Unregistering takes the classes and type library 1.0 out and leaves the rest.
    const HostRun gone = Corvhost({"--unregister", NIVOR_LIBRARY});
    ASSERT_EQ(gone.exitCode, 0) << gone.err;
    EXPECT_FALSE(registry.find(nivor_treeview::kLibrary.control.prog_id));
    EXPECT_FALSE(registry.find(nivor_treeview::kLibrary.property_page.prog_id));
    EXPECT_FALSE(registry.find_type_library({nivor_treeview::kLibrary.type_library.id, 1, 0}));
    EXPECT_EQ(registry.find_type_library({nivor_treeview::kLibrary.type_library.id, 2, 0}), newer);
    EXPECT_EQ(registry.find("OTHER.Control.1"), other);
    EXPECT_NE(Corvhost({"--describe", nivor_treeview::kLibrary.control.prog_id}).exitCode, 0);
}

TEST_F(ShellLibrary, CorvhostCreatesTheControlByProgId) {
    Register();
    {
        std::ofstream script(Path("probe.corvhost"));
        script << "create KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1\n"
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
}

// The container's properties verb opens the control's page "General" (served by the same
// library): its text on the dialog's face; applying it writes nothing, so what the host set
// through the control reads back unchanged.
TEST_F(ShellLibrary, ThePropertiesVerbOpensThePageAndApplyingItLeavesTheControlAsItWas) {
    Register();
    {
        std::ofstream script(Path("page.corvhost"));
        script << "create KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1\n"
                  "set DOBFormat \"%d.%m.%Y\"\n"
                  "set ShowSplitter 1\n"
                  "proppage open\n"
                  "proppage snapshot page.png\n"
                  "proppage apply\n"
                  "get DOBFormat\n"
                  "get ShowSplitter\n"
                  "proppage close\n"
                  "quit\n";
    }
    const HostRun r = Corvhost({"page.corvhost"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "proppage \"General\" %dx%d", &width, &height), 2) << lines[0];
    EXPECT_EQ(lines[1], "proppage apply -> ok");
    EXPECT_EQ(lines[2], "= \"%d.%m.%Y\"");
    EXPECT_EQ(lines[3], "= 1");

    // The page's picture: its face, with the text in its place and nothing elsewhere.
    const QImage page(QString::fromStdString(Path("page.png")));
    ASSERT_EQ(page.size(), QSize(width, height));
    EXPECT_EQ(page.size(), QSize(375, 93));     // 250 x 62 dialog units
    const ui::Rect text(10, 37, 353, 61);       // (7, 25), 229 x 16
    const QRgb face = qRgb(ui::GetRValue(ui::GetSysColor(ui::COLOR_BTNFACE)), ui::GetGValue(ui::GetSysColor(ui::COLOR_BTNFACE)),
                           ui::GetBValue(ui::GetSysColor(ui::COLOR_BTNFACE)));
    int inside = 0, outside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != face) (text.Contains({x, y}) ? inside : outside)++;
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

// Over a coloured container, the face shows the container's colour where the control fills
// its background (beside the sizing strip), in the snapshot of its window and when the host
// renders it without its window (the background and the strip, no child).
TEST_F(ShellLibrary, TheFaceOverAColouredContainerInASnapshotAndARender) {
    Register();
    {
        std::ofstream script(Path("face.corvhost"));
        // The strip shows from the resize on (a set repaints nothing).
        script << "ambient BackColor 0x0080C0FF\n"
                  "create KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1\n"
                  "set ShowSplitter 1\n"
                  "resize 200 150\n"
                  "snapshot face.png\n"
                  "render render.png 200 150\n"
                  "quit\n";
    }
    const HostRun r = Corvhost({"face.corvhost"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const QRgb container = qRgb(0xFF, 0xC0, 0x80);
    const QImage face(QString::fromStdString(Path("face.png")));
    const QImage render(QString::fromStdString(Path("render.png")));
    for (const QImage* picture : {&face, &render}) {
        ASSERT_EQ(picture->size(), QSize(200, 150));
        for (int y : {2, 75, 148}) {
            SCOPED_TRACE(y);
            EXPECT_EQ(picture->pixel(199, y), container);
            EXPECT_EQ(picture->pixel(193, y), qRgb(255, 255, 255));  // the strip's light edge
            EXPECT_EQ(picture->pixel(196, y), qRgb(113, 111, 100));  // its dark edge
        }
    }
    // The render places no child: where the tree shows in the snapshot, the container's colour.
    EXPECT_EQ(render.pixel(100, 75), container);
    EXPECT_NE(face.pixel(100, 75), container);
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
