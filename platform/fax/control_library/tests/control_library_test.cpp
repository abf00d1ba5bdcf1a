// The control library as a host meets it, in real processes: registered into a registry file,
// created by ProgID in corvhost (on the fax engine of a server folder of the test's, with one
// exchange line), driven by a script, and the picture it saves.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>

#include "automation/registry.h"
#include "corvhost_process.h"

namespace {

// Each test gets its own temporary folder holding the registry file, a fax server folder whose
// lines file has one line (port 1, number 555-0101), and a page file to send.
class ControlLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        registry = dir.filePath("registry.ini");
        ASSERT_TRUE(QDir(dir.path()).mkdir("fax"));
        std::ofstream(dir.filePath("fax/lines.conf").toStdString()) << "1 555-0101\n";
        std::ofstream(dir.filePath("page.txt").toStdString()) << "A page to fax\n";
    }
    // Every run gets "--registry" with the test's file ahead of its own arguments. It runs in the
    // temporary folder, with CORVANE_FAX_DIR set to the fax folder.
    HostRun Corvhost(QStringList args) {
        args.prepend(registry);
        args.prepend("--registry");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CORVANE_FAX_DIR", dir.filePath("fax"));
        return RunCorvhost(QString::fromUtf8(CORVHOST_PATH), args, dir.path(), env);
    }
    QTemporaryDir dir;
    QString registry;
};

TEST_F(ControlLibrary, RegisteredCreatedAndDrivenInCorvhost) {
    ASSERT_EQ(Corvhost({"--register", FAX_CONTROL_LIBRARY}).exitCode, 0);
    // Registering writes an entry under the ProgID that gives the library's absolute path.
    const auto entry = automation::Registry(registry.toStdString()).find("FAXOCX.FaxManCtrl.1");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->library, std::filesystem::absolute(FAX_CONTROL_LIBRARY));

    const std::string png = dir.filePath("grid.png").toStdString();
    // The third fax has ';' in its number, which is not a dial character, so SendFax raises 30003
    // and the pending view holds only two entries. The filter with its unclosed quote raises
    // 30001, and LogQuery stays empty. Row 1 of the pending view is Carla Diaz.
    const std::string script = R"(create FAXOCX.FaxManCtrl.1
resize 640 200
call AddDevice 1
get DeviceCount
call Devices 0
set FaxName "Bob Baker"
set FaxCompany "Acme"
set FaxNumber "555-1234"
set FaxFiles ")" + dir.filePath("page.txt").toStdString() + R"("
set FaxDate "12-24-2026"
set FaxTime "09:30"
call SendFax
set FaxName "Carla Diaz"
set FaxNumber "555-9876"
call SendFax
set FaxName "Dan Ng"
set FaxNumber "555;ATH"
call SendFax
set Log 0
get LogEntries
set LogQuery "DestName=\"O\"Brien\""
get LogQuery
click 40 35
get LogSelectedRow
call LogToName 1
snapshot )" + png + "\n";
    std::ofstream(dir.filePath("grid.corvhost").toStdString()) << script;
    const HostRun run = Corvhost({dir.filePath("grid.corvhost")});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto lines = Lines(run.out);
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("= 1")) << run.out;                           // DeviceCount
    EXPECT_TRUE(has("= \"Class 1 Modem on Port 1\"")) << run.out;
    EXPECT_TRUE(has("= 2")) << run.out;                           // LogEntries: the third was refused
    EXPECT_NE(run.out.find("error 30003: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("error 30001: Invalid log filter"), std::string::npos) << run.out;
    EXPECT_TRUE(has("= \"\"")) << run.out;                        // LogQuery unchanged
    EXPECT_TRUE(has("event Click()")) << run.out;
    EXPECT_TRUE(has("= \"Carla Diaz\"")) << run.out;
    const QImage shot(QString::fromStdString(png));
    ASSERT_FALSE(shot.isNull()) << run.out;
    // The snapshot keeps the width set by the script's resize.
    EXPECT_EQ(shot.width(), 640);
    QFile::copy(QString::fromStdString(png), QString::fromUtf8(SNAPSHOT_DIR) + "/fax_grid_corvhost.png");
}

}  // namespace
