// The viewer on fax files the test makes: pages in order through real key events, a file that
// cannot be read named in the window, and the snapshot of the program itself.
#include "fax/fax_page_preparer.h"
#include "fax/import_files.h"
#include "fax_viewer_window.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <filesystem>

namespace {

class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        os_test::write_text(dir / "one.txt", "First page\fSecond page\n");
        os_test::write_text(dir / "two.txt", "Third page, in a second file\n");
        ASSERT_TRUE(fax::import_files(dir / "a.fmf", dir / "one.txt").ok);
        fax::PrepareRequest r;
        r.files = {dir / "two.txt"};
        // The banner is drawn on b.fmf's page; its dark text is what the snapshot test later looks
        // for.
        r.banner = {"From: %s  To: %r | %t %d |  Page %c  of %p", "Arial", 12};
        r.sender = "Ann";
        r.recipient = "Bob";
        r.date_text = "12/15/2026";
        r.time_text = "10:30";
        r.resolution = 0;
        r.output_path = dir / "b.fmf";
        ASSERT_TRUE(fax::FaxPagePreparer().prepare(r).ok);
    }
    os_test::TempFolder dir;
};

TEST_F(Viewer, PagesOfAllFilesInOrderThroughKeys) {
    // The files are joined with "+", the form the program's command line takes.
    FaxViewerWindow window(QString::fromStdString(dir / "a.fmf" + "+" + dir / "b.fmf"));
    window.show();
    ASSERT_EQ(window.page_count(), 3);
    EXPECT_EQ(window.current_page(), 0);
    // Real key presses go through the window's own key handling. Two Page Down presses from the
    // first page reach index 2, the last page.
    QTest::keyClick(&window, Qt::Key_PageDown);
    QTest::keyClick(&window, Qt::Key_PageDown);
    EXPECT_EQ(window.current_page(), 2);
    QTest::keyClick(&window, Qt::Key_PageDown); // no page beyond the last
    EXPECT_EQ(window.current_page(), 2);
    QTest::keyClick(&window, Qt::Key_Home);
    EXPECT_EQ(window.current_page(), 0);
}

TEST_F(Viewer, UnreadableFilesAreNamedAndTheOthersShown) {
    os_test::write_text(dir / "junk.fmf", "no fax here");
    // junk.fmf exists but holds no fax, and gone.fmf does not exist. Only a.fmf's two pages may be
    // counted.
    FaxViewerWindow window(QString::fromStdString(dir / "junk.fmf" + "+" + dir / "gone.fmf" + "+" + dir / "a.fmf"));
    window.show();
    EXPECT_EQ(window.page_count(), 2);
    QString shown;
    // Every label's text is gathered, so the check holds whichever label shows the error.
    for (QLabel* label : window.findChildren<QLabel*>()) shown += label->text() + "\n";
    EXPECT_TRUE(shown.contains(QString::fromStdString(dir / "junk.fmf"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromStdString(dir / "gone.fmf"))) << shown.toStdString();
}

TEST_F(Viewer, SnapshotOfTheProgramShowsThePage) {
    const std::string png = dir / "view.png";
    QProcess viewer;
    // --page is counted from 1, so 3 opens index 2, the banner page of b.fmf.
    viewer.start(CORVFAX_VIEW, {QString::fromStdString(dir / "a.fmf" + "+" + dir / "b.fmf"), "--page", "3",
                                "--snapshot", QString::fromStdString(png)});
    ASSERT_TRUE(viewer.waitForFinished(60000));
    EXPECT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();
    QImage shot(QString::fromStdString(png));
    ASSERT_FALSE(shot.isNull());
    // Near the top of the page: the banner's dark text on white paper.
    int dark = 0, light = 0;
    // Only the columns from a quarter to half of the width are scanned, over every row.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = shot.width() / 4; x < shot.width() / 2; ++x) {
            const int g = qGray(shot.pixel(x, y));
            dark += g < 100;
            light += g > 240;
        }
    // There must be more than 20 dark pixels. The light ones must exceed an eighth of the whole
    // image, which is about half of the scanned strip, since the strip is a quarter of the width.
    EXPECT_GT(dark, 20);
    EXPECT_GT(light, shot.width() * shot.height() / 8);
    // Setting CORVFAX_VIEW_SNAPSHOT keeps a copy of the picture after the temporary folder is
    // gone.
    if (const char* keep = std::getenv("CORVFAX_VIEW_SNAPSHOT")) std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

int main(int argc, char** argv) {
    // Windows are drawn offscreen unless the caller picked a platform, so the tests run without a
    // display. The QApplication must exist before any window is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
