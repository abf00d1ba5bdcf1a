// Any text as a corvwire script (`corvwire --script`), run headless on the monitor's main window
// over the in-memory fax service, one fresh window and service an input, offscreen: never a
// crash, a leak, a sanitizer report or a hang. What the script reaches stays inside the run's
// own folder: the program runs from a copy in it (the monitor writes its fax and print files
// into the program's folder), the Windows folder, the data folder, the print spool and the
// current folder are in it, and lines with a word that is an absolute path ("/", "~") or
// names a parent folder ("..") are left out, as are lines that ask for long work by themselves (advancing the timers by more than ten
// minutes, a window larger than 2000 pixels). A script has at most 40 lines.
#include <fcntl.h>
#include <sanitizer/lsan_interface.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fax/in_memory_fax_service.h"
#include "fax/page_sink.h"
#include "fax/page_source.h"
#include "main_window.h"
#include "memory_file.h"
#include "os/clock.h"
#include "script_runner.h"
#include "settings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCopyVariable = "CORVANE_FUZZ_PROGRAM_COPY";
const char* const kSamples[] = {"page.txt", "page.fmf", "scan.tif", "cover.pg"};
std::string program_folder;

void make_folder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0) std::abort();
}

// The run's folders, the samples the tests' scripts name copied into the script's folder.
void prepare_folders() {
    const std::string root = fuzzing::scratch_folder();
    for (const char* name : {"/win", "/data", "/desktop", "/work"}) make_folder(root + name);
    setenv("windir", (root + "/win").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("CORVANE_DESKTOP_DIR", (root + "/desktop").c_str(), 1);
    setenv("CORVANE_FAX_DIR", (root + "/fax").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char* sample : kSamples)
        fs::copy_file(fs::path(CORV_FUZZ_SAMPLES) / sample, fs::path(root) / "work" / sample);
}

// A line the run leaves out: a path outside the current folder, or long work asked for by
// number.
bool left_out(const std::vector<std::string>& words) {
    for (const std::string& word : words)
        if (word.find("..") != std::string::npos || word.find('/') == 0 || word.find('~') == 0) return true;
    auto number = [&](std::size_t i) { return i < words.size() ? std::atoll(words[i].c_str()) : 0; };
    if (!words.empty() && words[0] == "advance" && (number(1) > 600000 || number(1) < 0)) return true;
    if (!words.empty() && words[0] == "resize" && (number(1) > 2000 || number(2) > 2000)) return true;
    return false;
}

bool in_input = false;

// At the end of the run, before the fax font's release: the leak check, then the exit with the
// run's status. An exit from inside an input goes on to libFuzzer's own report of it.
void end_of_run(int status, void*) {
    if (in_input) return;
    __lsan_do_leak_check();
    std::fflush(nullptr);
    ::_exit(status);
}

// A page sink that keeps nothing.
struct DroppedPages : fax::PageSink {
    void begin_page(int) override {}
    void put_row(const std::uint8_t*) override {}
    void end_page() override {}
};

void empty_folder(const std::string& folder, const std::vector<std::string>& keep) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (std::find(keep.begin(), keep.end(), entry.path().filename().string()) == keep.end())
            fs::remove_all(entry.path(), ignored);
}

// Everything the input left behind: windows, the shared values, the clock, the files it wrote.
void clean_up() {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* top : QApplication::topLevelWidgets()) windows.emplace_back(top);
    for (const QPointer<QWidget>& window : windows)
        if (window && !window->parentWidget()) delete window.data();
    QApplication::processEvents();
    faxdesk::Shared() = faxdesk::SharedValues{};
    os::use_clock(nullptr);  // a script's "clock" lasts for its own run
    const std::string root = fuzzing::scratch_folder();
    empty_folder(root + "/win", {});
    empty_folder(root + "/desktop", {});
    empty_folder(root + "/work", {std::begin(kSamples), std::end(kSamples)});
    empty_folder(program_folder, {"program"});
}

}  // namespace

// Fontconfig keeps a little of the configuration it loads once, for the windows' first font,
// without a pointer to it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Runs the target from a copy in the run's folder, so that the program's folder is in it, and
// sends the program's standard output (every printed event) to /dev/null unless asked otherwise.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (!std::getenv(kCopyVariable)) {
        const std::string folder = fuzzing::scratch_folder() + "/bin";
        make_folder(folder);
        const std::string copy = folder + "/program";
        fs::copy_file("/proc/self/exe", copy);
        fs::permissions(copy, fs::perms::owner_all);
        setenv(kCopyVariable, copy.c_str(), 1);
        std::vector<char*> arguments(*argv, *argv + *argc);
        arguments[0] = const_cast<char*>(copy.c_str());
        bool quiet_given = false;
        for (int i = 1; i < *argc; ++i) quiet_given = quiet_given || std::strncmp((*argv)[i], "-close_fd_mask=", 15) == 0;
        static char quiet[] = "-close_fd_mask=1";
        if (!quiet_given) arguments.insert(arguments.begin() + 1, quiet);
        arguments.push_back(nullptr);
        ::execv(copy.c_str(), arguments.data());
        std::abort();
    }
    program_folder = fs::path(std::getenv(kCopyVariable)).parent_path().string();
    prepare_folders();
    // The fax font releases fontconfig at exit (registered at its first use), which fails while
    // Qt still holds its fonts, and Qt cannot be taken down after its own statics: the program
    // releases its application before exit, this process keeps it. A text page converted now
    // makes the fax font's registration come before end_of_run's, which then ends the process
    // first, after the leak check.
    DroppedPages dropped;
    fax::normalise_pages(*fax::open_page_source(fuzzing::scratch_folder() + "/work/page.txt"), dropped);
    ::on_exit(end_of_run, nullptr);
    static int app_argc = 1;
    static char name[] = "corvwire";
    static char* app_argv[] = {name, nullptr};
    static QApplication* app = new QApplication(app_argc, app_argv);
    app->setQuitOnLastWindowClosed(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The script's files are in the run's current folder; libFuzzer's own paths stay its own.
    const int before = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (before < 0 || ::chdir((fuzzing::scratch_folder() + "/work").c_str()) != 0) std::abort();
    in_input = true;
    std::vector<std::string> lines;
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; lines.size() < 40 && std::getline(text, line);)
        if (!left_out(faxdesk::SplitWords(line))) lines.push_back(line);
    {
        faxdesk::FrmMain window(std::make_shared<fax::InMemoryFaxService>());
        window.show();
        const int code = faxdesk::RunScript(window, lines);
        if (code != 0 && code != 1) __builtin_trap();
    }
    clean_up();
    in_input = false;
    if (::fchdir(before) != 0) std::abort();
    ::close(before);
    return 0;
}
