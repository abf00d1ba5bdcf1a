// The print-capture control in corvhost, with jobs printed by corvfax-print: its stored printer
// name, the file name the host answers in PrintFileRequested, the fax file PrintFileReady
// reports, and a printer name that would lead out of the spool refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>

#include "corvhost_process.h"
#include "fax/fax_file.h"

namespace {

// Each test gets its own temporary folder, holding an owner-only desktop folder and a registry
// file in which the control library is registered before the test body runs.
class PrintControlHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("desktop"));
        // The desktop folder is made private, since ProcessPending's comment says a spool cannot
        // be reached while the session folder is not.
        QFile::setPermissions(dir.filePath("desktop"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        // The same env goes to corvhost and to corvfax-print, so the printing tool and the control
        // meet at one spool.
        env.insert("CORVANE_DESKTOP_DIR", dir.filePath("desktop"));
        registry = dir.filePath("registry.ini");
        ASSERT_EQ(Corvhost({"--register", PRINT_CONTROL_LIBRARY}).exitCode, 0);
    }
    HostRun Corvhost(QStringList args) {
        // Every run names the test's registry file, so the script's create finds the class
        // registered in SetUp.
        args.prepend(registry);
        args.prepend("--registry");
        return RunCorvhost(QString::fromUtf8(CORVHOST_PATH), args, dir.path(), env);
    }
    int Print(QStringList args) {
        QProcess print;
        print.setProcessEnvironment(env);
        print.start(CORVFAX_PRINT, args);
        print.waitForFinished(30000);
        return print.exitCode();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path) << text;
        return path;
    }
    QTemporaryDir dir;
    QProcessEnvironment env;
    QString registry;
};

TEST_F(PrintControlHost, CapturesAJobUnderTheNameTheHostGives) {
    const std::string page = Write("order.txt", "Order 1142\nBolts M6\t200\n\fSecond page\n");
    // The text holds a form feed, so it is printed as two pages, which both the event and the
    // reader below check.
    ASSERT_EQ(Print({"--printer", "WRBENCH", QString::fromStdString(page)}), 0);
    const std::string target = dir.filePath("captured.fmf").toStdString();
    const std::string saved = dir.filePath("props.txt").toStdString();
    // The script reads the default name, tries "../etc" (refused for its '/'), reads the name
    // again, installs a handler that answers FileName with target, then switches to WRBENCH so
    // that a tick finds the job within the 1500 ms wait, and saves.
    Write("capture.corvhost", "create Corvane.FaxPrintCapture.1\n"
                              "get PrinterName\n"
                              "set PrinterName \"../etc\"\n"
                              "get PrinterName\n"
                              "on PrintFileRequested do setarg FileName \"" + target + "\"\n"
                              "set PrinterName \"WRBENCH\"\n"
                              "wait 1500\n"
                              "save " + saved + "\n");
    const HostRun run = Corvhost({dir.filePath("capture.corvhost")});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto lines = Lines(run.out);
    auto has_prefix = [&](const std::string& prefix) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    // Both gets print "Fax", the default name, because the refused set changed nothing.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "= \"Fax\""), 2) << run.out;  // the bad name changed nothing
    EXPECT_TRUE(has_prefix("error 380: ")) << run.out;
    EXPECT_TRUE(has_prefix("event PrintFileRequested(")) << run.out;
    // The event must carry the host's path, 2 pages, and the title corvfax-print gave, which is
    // the file's own name.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "event PrintFileReady(\"" + target + "\", 2, \"order.txt\")"),
              lines.end())
        << run.out;
    fax::FaxFileReader reader(target);
    EXPECT_EQ(reader.page_count(), 2);
    std::ifstream props(saved);
    const std::string stored((std::istreambuf_iterator<char>(props)), std::istreambuf_iterator<char>());
    // save must store the name set last, WRBENCH, not the refused one.
    EXPECT_NE(stored.find("PrinterName=\"WRBENCH\""), std::string::npos) << stored;
}

TEST_F(PrintControlHost, WatchesOnlyItsOwnPrinter) {
    const std::string page = Write("note.txt", "For the other printer\n");
    // The job goes to Other while the control keeps its default printer, so no PrintFile event may
    // appear within 1200 ms, more than two 500 ms ticks.
    ASSERT_EQ(Print({"--printer", "Other", QString::fromStdString(page)}), 0);
    Write("idle.corvhost", "create Corvane.FaxPrintCapture.1\nwait 1200\n");
    const HostRun run = Corvhost({dir.filePath("idle.corvhost")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("event PrintFile"), std::string::npos) << run.out;
}

}  // namespace
