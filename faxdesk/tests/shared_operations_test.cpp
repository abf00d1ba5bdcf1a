/*
 * Tests the monitor's shared helpers that touch widgets, files and the system: filling the query
 * box, cutting a path to its folder, listing the existing files of a fax file list, finding
 * top-level windows by name, the file-open dialog and its filter text, naming the Windows version
 * and centring a form. The dialog tests run against a scripted dialog service that records each
 * request and answers from a queue.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>

#include "center_form.h"
#include "directory_of.h"
#include "file_list.h"
#include "loaded_forms.h"
#include "pick_file.h"
#include "query_list.h"
#include "test_support.h"
#include "ui/dialogs.h"
#include "windows_version.h"

namespace {

using os_test::TempFolder;
using os_test::write_text;

TEST(FillQueryList, ReplacesTheItemsAndSelectsEntry0Once) {
    QComboBox box;
    box.addItem("design text");
    box.addItem("other");
    box.setCurrentIndex(1);
    // The spy is attached after the setup, so it counts only the signals of the fill.
    QSignalSpy chosen(&box, &QComboBox::currentIndexChanged);
    faxdesk::FillQueryList(box);
    ASSERT_EQ(box.count(), 21);
    EXPECT_EQ(box.itemText(0), "0.  All Logs.");
    EXPECT_EQ(box.itemText(20), "20. High Priority Faxes.");
    EXPECT_EQ(box.currentIndex(), 0);
    // The clear and the adds are silent; only the final selection of 0 is counted.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 0);
}

TEST(DirectoryOf, Cases) {
    // The folder is everything up to and including the last slash; without a slash it is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/corvane/Fax1.fmf", "/opt/corvane/"},
        {"/opt/corvane/", "/opt/corvane/"},
        {"/Fax1.fmf", "/"},
        {"Fax1.fmf", ""},
        {"", ""},
        {"a/b/c", "a/b/"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(faxdesk::DirectoryOf(path), expected) << path;
}

TEST(FillFileList, ShowsOnlyExistingFilesAndLeavesTheListAlone) {
    TempFolder dir;
    write_text(dir / "a.tif", "x");
    write_text(dir / "c.txt", "x");
    std::filesystem::create_directory(dir / "folder.tif");
    QListWidget lbFiles;
    lbFiles.addItem("old entry");

    // An empty list text leaves the widget with no entries, the old one included.
    faxdesk::FillFileList(lbFiles, "");
    EXPECT_EQ(lbFiles.count(), 0);

    // Names are joined by "+"; an empty name between "++", a missing file and a folder are all
    // left out.
    const std::string list = dir / "a.tif" + "+" + dir / "b.bmp" + "++" + dir / "folder.tif" +
                             "+" + dir / "c.txt";
    faxdesk::FillFileList(lbFiles, list);
    ASSERT_EQ(lbFiles.count(), 2);
    EXPECT_EQ(lbFiles.item(0)->text().toStdString(), dir / "a.tif");
    EXPECT_EQ(lbFiles.item(1)->text().toStdString(), dir / "c.txt");
    // A trailing "+" adds no empty name.
    EXPECT_EQ(faxdesk::ExistingListFiles(dir / "c.txt" + "+"), std::vector<std::string>{dir / "c.txt"});
}

TEST(IsFormLoaded, ExactNameOfAnyTopLevelWindowShownOrHidden) {
    QWidget hidden;
    hidden.setObjectName("frmSendStatus");
    QWidget shown;
    shown.setObjectName("FRMSEND2");
    shown.show();
    EXPECT_TRUE(faxdesk::IsFormLoaded("frmSendStatus"));
    EXPECT_TRUE(faxdesk::IsFormLoaded("FRMSEND2"));
    // Names match exactly, case included, and a hidden top-level window counts as loaded.
    EXPECT_FALSE(faxdesk::IsFormLoaded("frmsendstatus"));
    EXPECT_FALSE(faxdesk::IsFormLoaded("frmSend2"));
    EXPECT_FALSE(faxdesk::IsFormLoaded("fmConfig"));
    {
        QWidget config;
        config.setObjectName("fmConfig");
        EXPECT_TRUE(faxdesk::IsFormLoaded("fmConfig"));
    }
    // Once the widget is destroyed at the end of the block, the name is no longer found.
    EXPECT_FALSE(faxdesk::IsFormLoaded("fmConfig"));
}

using namespace std::string_literals;
// The std::string literal suffix keeps the embedded 0 characters, which a plain C string would end
// at.
const std::string kFaxFileFilter =
    "FaxMan Files\0*.fmf;*.fmp\0Image Files\0*.bmp;*.tif;*.dcx\0Text Files\0*.txt\0\0"s;
const std::string kCoverPageFilter = "CoverPage Files\0*.pg;*.cpe\0"s;

TEST(PickFile, AsksTheDialogServiceAndReturnsTheChoice) {
    ui::ScriptedDialogService dialogs;
    ui::ScopedDialogService use(dialogs);
    dialogs.QueueFileAnswer(std::string("/home/ann/page one.tif"));
    dialogs.QueueFileAnswer(std::nullopt);
    const std::string longPath = "/srv/" + std::string(300, 'p') + "/page.tif";  // past 255
    dialogs.QueueFileAnswer(longPath);

    EXPECT_EQ(faxdesk::PickFile(kFaxFileFilter), "/home/ann/page one.tif");
    EXPECT_EQ(faxdesk::PickFile(kCoverPageFilter), "");
    EXPECT_EQ(faxdesk::PickFile(kFaxFileFilter), longPath);
    const auto records = dialogs.Records();
    // The scripted service records each request in order; only the first one's fields are checked.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, ui::ScriptedDialogService::Record::Kind::OpenFile);
    EXPECT_EQ(records[0].text, "Open Image File");
    EXPECT_EQ(records[0].caption, "");  // no proposed name
}

TEST(PickFile, FilterTextsInTheDialogServicesForm) {
    EXPECT_EQ(faxdesk::DialogFilter(kFaxFileFilter),
              "FaxMan Files|*.fmf;*.fmp|Image Files|*.bmp;*.tif;*.dcx|Text Files|*.txt||");
    // The cover page filter ends with the text: its end supplies the closing 0.
    EXPECT_EQ(faxdesk::DialogFilter(kCoverPageFilter), "CoverPage Files|*.pg;*.cpe||");
}

// Windows 9x and NT pairs outside the table give ""; a platform of neither kind gives "Failed".
TEST(WindowsVersion, TableOfSystems) {
    using P = faxdesk::SystemVersion::Platform;
    const struct {
        P platform;
        int major, minor;
        const char* expected;
    } cases[] = {
        {P::Windows9x, 4, 0, "95"},  {P::Windows9x, 4, 10, "98"},
        {P::Windows9x, 4, 90, "ME"}, {P::Windows9x, 4, 3, ""},
        {P::WindowsNT, 3, 51, "3.51"}, {P::WindowsNT, 4, 0, "4.0"},
        {P::WindowsNT, 5, 0, "2000"}, {P::WindowsNT, 5, 1, "WinXP/.NET Server"},
        {P::WindowsNT, 5, 2, ""},    {P::WindowsNT, 6, 0, ""},
        {P::WindowsNT, 10, 0, ""},   {P::Other, 6, 1, "Failed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(faxdesk::WindowsVersion({c.platform, c.major, c.minor}), c.expected)
            << static_cast<int>(c.platform) << " " << c.major << "." << c.minor;
    EXPECT_EQ(faxdesk::WindowsVersion(), "Failed");  // this platform is no Windows
}

TEST(CenterForm, OuterFrameInTheMiddleOfTheScreen) {
    QWidget form;
    form.resize(301, 200);
    form.move(0, 0);
    form.show();
    faxdesk::CenterForm(form);
    const QRect screen = form.screen()->geometry();
    const QRect frame = form.frameGeometry();
    // The frame, title bar and borders included, is what is centred; the spare width and height
    // are halved with integer division.
    EXPECT_EQ(frame.left() - screen.left(), (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top() - screen.top(), (screen.height() - frame.height()) / 2);
}

}  // namespace
