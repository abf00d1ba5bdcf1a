// The letter control's property page and its design-time face: the page "General" with its note,
// registered beside the control and opened by corvhost's properties verb; the control's icon
// shown at the top-left corner while the host is in design mode, the container's own colour all
// around it, the same when the host renders the control without its window, and nothing at
// run time.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QWidget>

#include <fstream>

#include "automation/control_site.h"
#include "automation/registry.h"
#include "corvhost_process.h"
#include "cvnword_ctrl.h"
#include "cvnword_identity.h"
#include "cvnword_proppage.h"
#include "ui/color.h"
#include "ui/static.h"

namespace {

QRgb Rgb(ui::COLORREF c) { return qRgb(ui::GetRValue(c), ui::GetGValue(c), ui::GetBValue(c)); }

// A host's site whose UserMode the test sets.
class ModeSite : public automation::ControlSite {
public:
    bool ambient_user_mode() const override { return userMode; }
    uint32_t ambient_back_color() const override { return 0x00C0C0C0; }
    automation::FontDesc ambient_font() const override { return {}; }
    bool request_edit(automation::DispId) override { return true; }
    void changed(automation::DispId) override {}
    void request_extent(QSize) override {}
    QWidget* container_window() const override { return nullptr; }
    void* query_service(std::string_view) override { return nullptr; }

    bool userMode = true;
};

// Points of the face, in the drawn (32 x 32) icon, with the colour the icon has there.
struct Probe {
    int x, y;
    QRgb colour;
};
const Probe kIconProbes[] = {
    {2, 16, qRgb(0, 0, 0)},        // the sheet's left edge
    {10, 26, qRgb(255, 255, 255)}, // the sheet
    {8, 6, qRgb(0, 0, 128)},       // a line of text
    {24, 24, qRgb(0, 0, 255)},     // the merge arrow
};

// The icon at the top-left corner and the container's colour everywhere else: outside the
// icon and in its transparent corner.
void ExpectIconOver(const QImage& image, QRgb container) {
    ASSERT_GE(image.width(), 32);
    ASSERT_GE(image.height(), 32);
    for (const Probe& p : kIconProbes) {
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    EXPECT_EQ(image.pixel(31, 0), container);
    int others = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x >= 32 || y >= 32) && image.pixel(x, y) != container) ++others;
    EXPECT_EQ(others, 0);
}

// The control names its page "General", 250 x 62 dialog units, with the control's note (the
// note page's layout is the window layer's test).
TEST(CvnwordPropPage, TheGeneralPageWithTheControlsNote) {
    CCvnwordCtrl control("");
    EXPECT_EQ(control.property_pages(), std::vector<std::string>{"{9E66E33F-161B-4AD5-8CF4-50CA98E6098D}"});
    CCvnwordPropPage page;
    automation::PropertyPage& frameSide = *page.property_page();
    const automation::PropertyPageInfo info = frameSide.page_info();
    EXPECT_EQ(info.title, "General");
    EXPECT_EQ(info.size, QSize(375, 93));
    QWidget host;
    QWidget* window = frameSide.activate(&host);
    ASSERT_NE(window, nullptr);
    const QList<ui::Static*> notes = window->findChildren<ui::Static*>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->GetWindowText(), "The Cvnword control has no properties to set.");
}

TEST(CvnwordDesignFace, TheIconOverTheContainerInDesignModeAndNoWindowAtRunTime) {
    const QRgb container = qRgb(0xC0, 0xE0, 0xA0);
    ModeSite site;
    QWidget host;
    host.resize(100, 60);
    host.setAutoFillBackground(true);
    host.setPalette(QPalette(QColor(container)));
    CCvnwordCtrl control("");
    automation::WindowedControl& windowed = *control.windowed_control();
    windowed.set_site(&site);
    windowed.set_extent({100, 60});
    EXPECT_EQ(windowed.create_window(&host), nullptr);  // run time: invisible

    site.userMode = false;
    windowed.ambient_changed(automation::kAmbientUserMode);
    QWidget* face = windowed.create_window(&host);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(windowed.create_window(&host), face);
    EXPECT_EQ(face->size(), QSize(100, 60));
    host.show();
    ExpectIconOver(host.grab().toImage(), container);

    // Drawn without its window into what a container prepared: the same face.
    QImage drawn(100, 60, QImage::Format_RGB32);
    drawn.fill(container);
    {
        QPainter painter(&drawn);
        EXPECT_TRUE(windowed.draw_windowless(painter, QRect(0, 0, 100, 60)));
    }
    ExpectIconOver(drawn, container);

    // Back to run time the face goes; in design mode again it comes back.
    site.userMode = true;
    windowed.ambient_changed(automation::kAmbientUserMode);
    EXPECT_FALSE(face->isVisible());
    site.userMode = false;
    windowed.ambient_changed(automation::kAmbientUserMode);
    EXPECT_TRUE(face->isVisible());
    windowed.destroy_window();
    EXPECT_EQ(windowed.window(), nullptr);
}

class CvnwordPageLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    HostRun Corvhost(QStringList args) {
        args.prepend(m_dir.filePath("registry.ini"));
        args.prepend("--registry");
        return RunCorvhost(QString::fromUtf8(CORVHOST_PATH), args, m_dir.path());
    }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }
    QTemporaryDir m_dir;
};

TEST_F(CvnwordPageLibrary, ThePageIsRegisteredBesideTheControlAndCorvhostShowsBoth) {
    const automation::Registry registry(Path("registry.ini"));
    ASSERT_EQ(Corvhost({"--register", CVNWORD_LIBRARY}).exitCode, 0);
    const auto page = registry.find(cvnword::kLibrary.property_page.clsid);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->prog_id, "CVNWORD.CvnwordPropPage.1");
    EXPECT_EQ(page->name, "Cvnword Property Page");
    EXPECT_EQ(page->library, std::filesystem::absolute(CVNWORD_LIBRARY));
    ASSERT_TRUE(registry.find(cvnword::kLibrary.control.prog_id));

    {
        std::ofstream script(Path("show.corvhost"));
        script << "ambient UserMode false\n"
                  "ambient BackColor 0x00A0E0C0\n"
                  "resize 120 80\n"
                  "create CVNWORD.CvnwordCtrl.1\n"
                  "proppage open\n"
                  "proppage snapshot page.png\n"
                  "proppage apply\n"
                  "proppage close\n"
                  "snapshot design.png\n"
                  "render render.png 120 80\n"
                  "call SqlInit 0 \"SELECT 1\"\n"
                  "ambient UserMode true\n"
                  "snapshot run.png\n"
                  "quit\n";
    }
    const HostRun r = Corvhost({"show.corvhost"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"proppage \"General\" 375x93", "proppage apply -> ok", "= 0"}));
    const QImage pagePicture(QString::fromStdString(Path("page.png")));
    EXPECT_EQ(pagePicture.size(), QSize(375, 93));
    EXPECT_EQ(pagePicture.pixel(2, 2), Rgb(ui::GetSysColor(ui::COLOR_BTNFACE)));
    // The face and its render over the container's colour.
    const QRgb container = qRgb(0xC0, 0xE0, 0xA0);
    const QImage design(QString::fromStdString(Path("design.png")));
    EXPECT_EQ(design.size(), QSize(120, 80));
    ExpectIconOver(design, container);
    const QImage render(QString::fromStdString(Path("render.png")));
    EXPECT_EQ(render.size(), QSize(120, 80));
    ExpectIconOver(render, container);
    // At run time only the container shows.
    const QImage run(QString::fromStdString(Path("run.png")));
    ASSERT_EQ(run.size(), QSize(120, 80));
    for (const Probe& p : kIconProbes) EXPECT_EQ(run.pixel(p.x, p.y), container) << p.x << "," << p.y;

    ASSERT_EQ(Corvhost({"--unregister", CVNWORD_LIBRARY}).exitCode, 0);
    EXPECT_FALSE(registry.find(cvnword::kLibrary.property_page.prog_id));
    EXPECT_FALSE(registry.find(cvnword::kLibrary.control.prog_id));
}

}  // namespace
