// Print capture end to end: the corvfax-print command drops real jobs (a PDF from Qt's PDF
// writer, a TIFF scan, a text file), the capture turns them into fax files with its two events.
#include "fax/fax_file.h"
#include "fax/print_capture.h"
#include "letter_scan.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// One record per listener callback, in call order: kind is "requested" or "ready", and a requested
// record leaves title empty and pages at zero.
struct Event {
    std::string kind, name, title;
    int pages = 0;
};

// Records every callback and answers each PrintFileRequested through name_for_. A non-empty answer
// replaces the name the capture offered, and an empty one keeps the capture's own name.
class RecordingListener : public fax::PrintCaptureListener {
public:
    explicit RecordingListener(std::function<std::string(int)> name_for) : name_for_(std::move(name_for)) {}
    void PrintFileRequested(std::string& name) override {
        events.push_back({"requested", name});
        // requests_ counts requests only, not ready events, so n is the job's position among
        // requests: the third request gets n == 2.
        const std::string chosen = name_for_(requests_++);
        if (!chosen.empty()) name = chosen;
    }
    void PrintFileReady(const std::string& name, int pages, const std::string& title) override {
        events.push_back({"ready", name, title, pages});
    }
    std::vector<Event> events;

private:
    std::function<std::string(int)> name_for_;
    int requests_ = 0;
};

// Letter size at 300 dpi with zero margins makes painter units device pixels at 300 per inch. The
// box from 300 to 900 across and 300 to 600 down is therefore 1 to 3 inches by 1 to 2 inches on
// every page, with the page number as text below it.
void write_pdf(const std::string& path, int pages) {
    QPdfWriter pdf(QString::fromStdString(path));
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    QPainter painter(&pdf);
    for (int i = 0; i < pages; ++i) {
        // A new page only between pages, so the document has exactly pages pages.
        if (i > 0) pdf.newPage();
        painter.fillRect(QRect(300, 300, 600, 300), Qt::black); // 1 to 3 inches across, 1 to 2 down
        painter.setFont(QFont("DejaVu Sans", 24));
        painter.drawText(QPoint(300, 1200), QString("Printed page %1").arg(i + 1));
    }
}

// Fraction of black pixels in the drawn box, measured on the fax page at 204 pixels per inch
// across and 196 lines per inch down. It keeps 0.1 inch inside each edge to absorb rounding in
// scaling: x runs from 224 (1.1 × 204 = 224.4) to below 591, and y from 215 (1.1 × 196 = 215.6) to
// below 372. all counts every visited pixel.
double box_black(const fax::FaxPage& page) {
    long black = 0, all = 0;
    for (int y = static_cast<int>(1.1 * 196); y < static_cast<int>(1.9 * 196); ++y)
        for (int x = static_cast<int>(1.1 * 204); x < static_cast<int>(2.9 * 204); ++x, ++all) black += page.black(x, y);
    return static_cast<double>(black) / all;
}

struct CommandRun {
    int code;
    std::string out, err;
};

// Runs the print command with CORVANE_DESKTOP_DIR set to the test's desktop folder. It waits up to
// 60 seconds and returns the exit code with all of stdout and stderr.
CommandRun print_command(const QStringList& args, const std::string& desktop) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVANE_DESKTOP_DIR", QString::fromStdString(desktop));
    p.setProcessEnvironment(env);
    p.start(CORVFAX_PRINT, args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// Sorted file names, so comparisons do not depend on directory order. An absent folder yields an
// empty list.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets its own temporary folder and points CORVANE_DESKTOP_DIR at its desktop subfolder
// for the test's lifetime. The PrintCapture in this process and the command started by
// print_command then share one spool.
class PrintCaptureTest : public ::testing::Test {
protected:
    // dir is declared before desktop_env, so it is already built when this initializer reads it.
    PrintCaptureTest() : desktop_env("CORVANE_DESKTOP_DIR", dir / "desktop") {}
    os_test::TempFolder dir;
    os_test::ScopedEnv desktop_env;
};

TEST_F(PrintCaptureTest, JobsFromTheCommandBecomeFaxFilesInOrderWithBothEvents) {
    write_pdf(dir / "report.pdf", 2);
    write_letter_scan(dir / "scan.TIF");
    os_test::write_text(dir / "note.txt", "A printed note\f and its second page\n");
    // One command queues three jobs, and the events below expect them in this order.
    const CommandRun run = print_command({"--printer", "Test Fax", QString::fromStdString(dir / "report.pdf"),
                                   QString::fromStdString(dir / "scan.TIF"), QString::fromStdString(dir / "note.txt")},
                                  dir / "desktop");
    ASSERT_EQ(run.code, 0) << run.err;

    fax::PrintCapture capture("Test Fax");
    // Names Fax1.fmf, Fax2.fmf and Fax3.fmf for the requests n = 0, 1, 2.
    RecordingListener listener([&](int n) { return dir / ("Fax" + std::to_string(n + 1) + ".fmf"); });
    capture.set_listener(&listener);
    EXPECT_EQ(capture.process_pending(), 3);
    // Two events per job, a request then its ready, so job i has events 2i and 2i+1.
    ASSERT_EQ(listener.events.size(), 6u);
    const struct {
        const char* title;
        int pages;
    } expected[] = {{"report.pdf", 2}, {"scan.TIF", 1}, {"note.txt", 2}};
    for (int i = 0; i < 3; ++i) {
        const Event& requested = listener.events[static_cast<std::size_t>(2 * i)];
        const Event& ready = listener.events[static_cast<std::size_t>(2 * i + 1)];
        EXPECT_EQ(requested.kind, "requested");
        EXPECT_FALSE(requested.name.empty()); // the capture offers a name of its own
        EXPECT_EQ(ready.kind, "ready");
        EXPECT_EQ(ready.name, dir / ("Fax" + std::to_string(i + 1) + ".fmf"));
        EXPECT_EQ(ready.title, expected[i].title);
        EXPECT_EQ(ready.pages, expected[i].pages);
        fax::FaxFileReader fax_file(ready.name);
        EXPECT_EQ(fax_file.page_count(), expected[i].pages);
    }
    fax::FaxFileReader pdf(dir / "Fax1.fmf"), scan(dir / "Fax2.fmf");
    // Both PDF pages must show the box as more than 97 % black.
    for (int page = 0; page < 2; ++page) EXPECT_GT(box_black(pdf.read_page(page)), 0.97) << page;
    EXPECT_GT(box_black(scan.read_page(0)), 0.97);
    // A Letter page is 11 inches tall, so at 196 lines per inch it has 11 × 196 = 2156 rows, give
    // or take one for rounding.
    EXPECT_NEAR(pdf.read_page(0).rows(), 2156, 1);
    // Nothing is left in the spool but its folders.
    EXPECT_EQ(names_in(capture.spool_folder()), (std::vector<std::string>{"captured"}));
    // A second pass finds nothing, so a converted job is never processed twice.
    EXPECT_EQ(capture.process_pending(), 0);
}

TEST_F(PrintCaptureTest, AJobThatCannotBeConvertedMovesToFailedWithItsReason) {
    os_test::write_text(dir / "broken.pdf", "%PDF-1.4\nthis is no PDF body\n");
    os_test::write_text(dir / "fine.txt", "fine\n");
    ASSERT_EQ(print_command({"--printer", "T", QString::fromStdString(dir / "broken.pdf"),
                             QString::fromStdString(dir / "fine.txt"), QString::fromStdString(dir / "fine.txt")},
                            dir / "desktop").code, 0);
    fax::PrintCapture capture("T");
    // The third job is given a name in a folder that does not exist.
    RecordingListener listener([&](int n) { return n == 2 ? dir / "missing/x.fmf" : dir / ("out" + std::to_string(n) + ".fmf"); });
    capture.set_listener(&listener);
    EXPECT_EQ(capture.process_pending(), 1);
    int ready = 0;
    for (const Event& e : listener.events) ready += e.kind == "ready";
    EXPECT_EQ(ready, 1);
    // out0 absent and out1 present means the broken PDF takes request 0 and fails, and the first
    // fine.txt writes out1.
    EXPECT_FALSE(fs::exists(dir / "out0.fmf"));
    EXPECT_TRUE(fs::exists(dir / "out1.fmf"));
    const fs::path failed = capture.spool_folder() / "failed";
    const std::vector<std::string> entries = names_in(failed);
    // A .job folder and a .reason file for each of the two failed jobs.
    ASSERT_EQ(entries.size(), 4u);
    std::vector<std::string> reasons;
    for (const std::string& name : entries)
        if (fs::path(name).extension() == ".reason") {
            std::ifstream in(failed / name);
            reasons.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            EXPECT_TRUE(fs::is_directory(failed / (fs::path(name).stem().string() + ".job"))) << name;
        }
    // The sorted names put the broken PDF's reason first; it quotes the file name and mentions
    // PDF. The second reason names the unwritable target.
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_NE(reasons[0].find("\"broken.pdf\""), std::string::npos) << reasons[0];
    EXPECT_NE(reasons[0].find("PDF"), std::string::npos) << reasons[0];
    EXPECT_NE(reasons[1].find(dir / "missing/x.fmf"), std::string::npos) << reasons[1];
}

// A title that is a folder or a named pipe: the job fails with the reason, nothing blocks the
// capture, and the next job is converted.
TEST_F(PrintCaptureTest, AJobWhoseTitleCannotBeReadMovesToFailedAndTheNextIsConverted) {
    os_test::write_text(dir / "a.txt", "text\n");
    const QString file = QString::fromStdString(dir / "a.txt");
    ASSERT_EQ(print_command({"--printer", "U", file, file, file}, dir / "desktop").code, 0);
    fax::PrintCapture capture("U");
    const std::vector<std::string> jobs = names_in(capture.spool_folder());
    ASSERT_EQ(jobs.size(), 3u);
    // names_in sorts, so jobs[0] and jobs[1] are the first two jobs; each job is a folder holding
    // a title file.
    const fs::path folder_title = capture.spool_folder() / jobs[0] / "title";
    const fs::path pipe_title = capture.spool_folder() / jobs[1] / "title";
    fs::remove(folder_title);
    fs::create_directory(folder_title);
    fs::remove(pipe_title);
    // Opening a FIFO for reading blocks until a writer appears, so the capture must refuse this
    // title without waiting on it.
    ASSERT_EQ(::mkfifo(pipe_title.c_str(), 0600), 0);
    RecordingListener listener([&](int n) { return dir / ("out" + std::to_string(n) + ".fmf"); });
    capture.set_listener(&listener);
    // -1 tells apart a throw caught by ASSERT_NO_THROW from a real count.
    int done = -1;
    ASSERT_NO_THROW(done = capture.process_pending());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(fs::exists(dir / "out0.fmf"));
    const fs::path failed = capture.spool_folder() / "failed";
    for (const std::string& job : {jobs[0], jobs[1]}) {
        // The stem drops the job's extension; the id names both the .job folder and the .reason
        // file in failed.
        const std::string id = fs::path(job).stem().string();
        EXPECT_TRUE(fs::is_directory(failed / (id + ".job"))) << job;
        const std::string reason = os_test::read_text(failed / (id + ".reason"));
        EXPECT_NE(reason.find("cannot read the job's title (it is not a regular file)"), std::string::npos) << reason;
    }
}

TEST_F(PrintCaptureTest, WithoutANameFromTheListenerTheOfferedOneIsUsed) {
    os_test::write_text(dir / "a.txt", "text\n");
    ASSERT_EQ(print_command({QString::fromStdString(dir / "a.txt")}, dir / "desktop").code, 0);
    // No printer is given to the command here either, so both sides use the default printer.
    fax::PrintCapture capture; // the default printer
    RecordingListener listener([](int) { return std::string(); });
    capture.set_listener(&listener);
    ASSERT_EQ(capture.process_pending(), 1);
    ASSERT_EQ(listener.events.size(), 2u);
    // The ready name equals the offered one because the listener answered with an empty string.
    EXPECT_EQ(listener.events[1].name, listener.events[0].name);
    EXPECT_EQ(fs::path(listener.events[1].name).parent_path(), capture.spool_folder() / "captured");
    EXPECT_TRUE(fs::exists(listener.events[1].name));
}

// A job renamed to .taken-<pid> counts as held by that process. The capture takes it up again when
// the pid is dead and leaves it while the holder lives.
TEST_F(PrintCaptureTest, AJobTakenByACaptureThatEndedIsTakenUpAgain) {
    os_test::write_text(dir / "a.txt", "text\n");
    ASSERT_EQ(print_command({"--printer", "R", QString::fromStdString(dir / "a.txt")}, dir / "desktop").code, 0);
    fax::PrintCapture capture("R");
    // The job as a capture process that has since ended left it, and one a live process holds.
    const pid_t child = ::fork();
    // The child exits at once and is waited for, so its pid names a process that has ended.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead_pid = std::to_string(child);
    std::vector<std::string> jobs = names_in(capture.spool_folder());
    ASSERT_EQ(jobs.size(), 1u);
    const fs::path job = capture.spool_folder() / jobs[0];
    fs::path held = job;
    held.replace_extension(".taken-" + dead_pid);
    fs::rename(job, held);
    // A second copy of the job, held by pid 1; the "0" prefix gives it a name distinct from the
    // original.
    fs::copy(held, capture.spool_folder() / ("0" + job.stem().string() + ".taken-1"), fs::copy_options::recursive);
    RecordingListener listener([&](int) { return dir / "again.fmf"; });
    capture.set_listener(&listener);
    EXPECT_EQ(capture.process_pending(), 1);
    EXPECT_TRUE(fs::exists(dir / "again.fmf"));
    // The job of process 1, which is alive, stays with it.
    EXPECT_EQ(names_in(capture.spool_folder()).size(), 2u);
}

// A missing file or an unknown file kind must exit with 1 and name the file. A printer name that
// climbs out of the spool, or no files at all, must exit with 2. No case may leave a job behind,
// and the capture class refuses the same kind of printer name by throwing.
TEST_F(PrintCaptureTest, CommandRefusesBadInputAndDropsNothing) {
    os_test::write_text(dir / "words.doc", "not printable here");
    os_test::write_text(dir / "ok.txt", "fine\n");
    const struct {
        const char* name;
        QStringList args;
        int code;
        std::string names; // in the error
    } cases[] = {
        {"missing file", {"--printer", "P", QString::fromStdString(dir / "gone.pdf")}, 1, dir / "gone.pdf"},
        {"unknown kind", {"--printer", "P", QString::fromStdString(dir / "words.doc")}, 1, dir / "words.doc"},
        {"printer name that leaves the spool", {"--printer", "../elsewhere", QString::fromStdString(dir / "ok.txt")}, 2, "../elsewhere"},
        {"no files", {"--printer", "P"}, 2, "usage"},
    };
    for (const auto& c : cases) {
        const CommandRun run = print_command(c.args, dir / "desktop");
        EXPECT_EQ(run.code, c.code) << c.name;
        EXPECT_NE(run.err.find(c.names), std::string::npos) << c.name << ": " << run.err;
    }
    const fs::path spool = dir / "desktop/fax-print";
    EXPECT_TRUE(names_in(spool / "P").empty());
    EXPECT_FALSE(fs::exists(dir / "desktop/elsewhere"));
    EXPECT_THROW(fax::PrintCapture("../x"), fax::PrintCaptureError);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets QPdfWriter and QPainter draw without a display, unless the
    // environment already chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QGuiApplication must exist before any test paints a PDF.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
