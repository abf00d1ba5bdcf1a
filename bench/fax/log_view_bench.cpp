// The fax monitor's log view over a long log: a server folder whose store holds 100,000 log
// entries, the fax control's grid in an offscreen window of the size corvwire gives it, on the
// real fax engine. One turn opens the log (the query "LOG>=1", as corvwire starts), applies a
// filter expression and presses End to scroll to the last row; beside it, in the same run, the
// sqlite3 command-line program runs the same two statements with the same bound values on the
// same store as a real process. A 5 ms timer on the window thread notes the longest time
// between its ticks while the log loads. Prints the medians, the ratio (at most 2.0) and the
// longest silence (at most 50 ms); exits 1 when a limit is broken.
//
//   bench_fax_logs [--entries N] [--repetitions N] [--work DIR] [--sqlite3 PATH]
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// The control's headers before the engine's (see engine_fax_service.h).
#include "fax/engine_fax_service.h"
#include "fax/fax_control.h"
#include "fax/log_filter.h"
#include "fax/engine/log_store.h"

// Passed to posix_spawn so sqlite3 runs with this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kOpenQuery = "LOG>=1";
constexpr const char* kFilter = "LOG=4 .AND. SentDate>=CTOD(\"11/01/2026\")";
// The median grid time over all three steps may be at most twice sqlite3's median.
constexpr double kRatioLimit = 2.0;
constexpr double kSilenceLimitMs = 50.0;
// corvwire's grid: 8190 twips wide, 5445 - 1080 - 1590 high, 15 twips a pixel.
constexpr int kGridWidth = 8190 / 15, kGridHeight = (5445 - 1080 - 1590) / 15;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Averages the two middle values when the count is even, e.g. {1, 2, 3, 4} gives 2.5; main always
// has at least one turn.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// The longest time between two ticks of a 5 ms timer on the window thread.
class SilenceMeter {
public:
    SilenceMeter() {
        // A precise timer keeps the 5 ms interval from being coarsened, so a gap well above 5 ms
        // means the window thread was busy.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest_ = std::max(longest_, Seconds(last_, now));
            last_ = now;
        });
    }
    void Start() {
        longest_ = 0;
        // last_ restarts at Start, so the first gap is measured from the start of the turn and not
        // from the previous turn.
        last_ = Clock::now();
        timer_.start();
    }
    // The longest gap, the time since the last tick included.
    double Stop() {
        timer_.stop();
        // A stall that is still running at Stop has no tick to end it, so the time since the last
        // tick is counted as well.
        return std::max(longest_, Seconds(last_, Clock::now()));
    }

private:
    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

// Pads 0 to 9 with a leading zero, e.g. 7 becomes "07".
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Completed, failed and received entries only, so the engine has nothing to dial.
std::vector<fax::engine::LogEntry> LongLog(int count) {
    static const fax::LogState kStates[] = {fax::LogState::Completed, fax::LogState::Failed, fax::LogState::Received};
    std::vector<fax::engine::LogEntry> entries(count);
    for (int i = 0; i < count; ++i) {
        auto& e = entries[i];
        const int n = i + 1;
        // n % 3 picks the state: n = 1 is Failed, n = 2 is Received, n = 3 is Completed.
        e.state = kStates[n % 3];
        e.recipient_name = "Recipient " + std::to_string(n % 5000);
        e.recipient_company = "Company " + std::to_string(n % 700);
        e.recipient_fax = "555-" + std::to_string(1000 + n % 9000);
        e.sender_name = n % 2 ? "Ann Archer" : "Bob Baker";
        e.sender_company = "KVD Corvane";
        e.sender_fax = "555-0101";
        // Months run from 10 to 12 and days from 1 to 28; for n = 1 the send date is "2026-10-02
        // 09:01:00" and the sent date is 40 seconds later.
        const std::string day = "2026-" + TwoDigits(10 + (n / 3) % 3) + "-" + TwoDigits(1 + n % 28);
        const std::string clock = TwoDigits(8 + n % 10) + ":" + TwoDigits(n % 60);
        e.send_date = day + " " + clock + ":00";
        e.sent_date = day + " " + clock + ":40";
        e.duration_seconds = 30 + n % 400;
        e.pages = 1 + n % 9;
        e.pages_done = e.pages;
        e.port = 1 + n % 2;
        e.remote_id = "+1 555 0" + std::to_string(100 + n % 900);
        e.comments = "Log entry " + std::to_string(n) + " of the benchmark";
        e.files = {"/srv/fax/outgoing/fax" + std::to_string(n) + ".tif"};
        e.result = e.state == fax::LogState::Failed ? "No answer" : "";
    }
    return entries;
}

// A bound value as the sqlite3 program's ".parameter set" takes it.
std::string ParameterLiteral(const fax::SqlValue& value) {
    // Whole numbers are written in decimal; doubles use 17 significant digits, which is enough to
    // give back the same double.
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", *d);
        return text;
    }
    const std::string& s = std::get<std::string>(value);
    // The text is wrapped without escaping, so a quote or backslash inside it would end or change
    // the literal; such values stop the run instead.
    if (s.find_first_of("'\"\\") != std::string::npos)
        throw std::runtime_error("the benchmark's values hold no quotes or backslashes");
    // Single quotes inside double quotes, so the argument sqlite3 reads is the SQL text literal
    // 'value', not a bare word or number.
    return "\"'" + s + "'\"";
}

std::string PeerScript(const std::vector<fax::SqlCondition>& statements) {
    // With .bail on, sqlite3 stops at the first error and exits with a nonzero status, which
    // RunPeer turns into an exception.
    std::string script = ".bail on\n";
    for (const auto& condition : statements) {
        // Parameters are cleared for each statement so one statement's bindings never carry into
        // the next; they are numbered ?1, ?2 and so on, in the order of condition.params.
        script += ".parameter clear\n";
        for (std::size_t i = 0; i < condition.params.size(); ++i)
            script += ".parameter set ?" + std::to_string(i + 1) + " " + ParameterLiteral(condition.params[i]) + "\n";
        script += fax::LogStore::logs_statement(condition) + ";\n";
    }
    return script;
}

struct PeerRun {
    double seconds = 0;
    long lines = 0;
};

// sqlite3 as a real process: the script on its standard input, its output read and counted.
PeerRun RunPeer(const std::string& sqlite3, const std::string& store, const std::string& script) {
    // in carries the script to sqlite3's standard input; out carries its standard output back.
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // After the dup2 calls the child closes all four pipe ends; if it kept in[1] open, its own
    // standard input would never reach end of file.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> args = {sqlite3, "-batch", store};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto started = Clock::now();
    pid_t pid = 0;
    // posix_spawn takes no PATH search, so sqlite3 must be a path; main has already checked it
    // with access(X_OK).
    const int rc = posix_spawn(&pid, sqlite3.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // The parent closes the child's ends; with out[1] still open here, the read loop would never
    // see end of file.
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        throw std::runtime_error("cannot start " + sqlite3);
    }
    // The script is far smaller than a pipe's buffer.
    if (write(in[1], script.data(), script.size()) != static_cast<ssize_t>(script.size()))
        throw std::runtime_error("cannot write to sqlite3");
    // Closing the write end gives sqlite3 end of input, so it finishes the script and exits.
    close(in[1]);
    PeerRun run;
    char buffer[1 << 16];
    // One newline per result row, as long as no value holds a newline, which is true of the rows
    // LongLog writes; main compares this count with the grid's rows.
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        run.lines += std::count(buffer, buffer + got, '\n');
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The time covers the spawn, the script, reading all output and the exit.
    run.seconds = Seconds(started, Clock::now());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("sqlite3 failed");
    return run;
}

// Per-turn results: open, filter and end are the three steps in seconds, and total is their span;
// call is how long the query calls took to return; silence is the longest timer gap; opened and
// filtered are row counts.
struct GridTurn {
    double open = 0, filter = 0, end = 0, total = 0, call = 0, silence = 0;
    int opened = 0, filtered = 0;
};

void WaitUntilLoaded(fax::FaxControl& control) {
    while (control.LogLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

GridTurn RunGrid(fax::FaxControl& control, QWidget& grid, SilenceMeter& meter) {
    control.SetLog(fax::FaxControl::viewPending);  // an empty view between turns
    // Events from the view switch are handled before the clock starts, so they are not part of the
    // turn.
    QCoreApplication::processEvents();
    GridTurn t;
    meter.Start();
    const auto started = Clock::now();
    // The query is set before the view changes to the query view, so that change loads the open
    // query.
    control.SetLogQuery(kOpenQuery);
    control.SetLog(fax::FaxControl::viewQuery);
    // Measured before the load completes, so call shows how long the window thread was held by the
    // calls themselves.
    t.call = Seconds(started, Clock::now());
    WaitUntilLoaded(control);
    t.opened = control.LogEntries();
    const auto opened = Clock::now();
    control.SetLogQuery(kFilter);
    WaitUntilLoaded(control);
    t.filtered = control.LogEntries();
    const auto filtered = Clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &press);
    QCoreApplication::sendEvent(&grid, &release);
    // repaint paints at once, so end includes the paint of the last rows.
    grid.repaint();
    const auto ended = Clock::now();
    t.silence = meter.Stop();
    t.open = Seconds(started, opened);
    t.filter = Seconds(opened, filtered);
    t.end = Seconds(filtered, ended);
    t.total = Seconds(started, ended);
    // After End the selection must be the last row; for example 300 filtered rows need row 299.
    if (control.LogSelectedRow() != t.filtered - 1) throw std::runtime_error("End did not reach the last row");
    if (!control.LogLoadError().empty()) throw std::runtime_error(control.LogLoadError());
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int entries = 100000, repetitions = 5;
    std::string work, sqlite3 = "/usr/bin/sqlite3";
    // An unknown argument, or an option with no value after it, prints the usage and exits with 2.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--entries" && i + 1 < argc) entries = std::max(1, std::atoi(argv[++i]));
        else if (a == "--repetitions" && i + 1 < argc) repetitions = std::max(1, std::atoi(argv[++i]));
        else if (a == "--work" && i + 1 < argc) work = argv[++i];
        else if (a == "--sqlite3" && i + 1 < argc) sqlite3 = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_fax_logs [--entries N] [--repetitions N] [--work DIR] [--sqlite3 PATH]\n");
            return 2;
        }
    }
    if (access(sqlite3.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_fax_logs: %s is not there (apt-get install sqlite3)\n", sqlite3.c_str());
        return 2;
    }
    // Qt gets only the program name, so the benchmark's own options never reach it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    try {
        namespace fs = std::filesystem;
        // Without --work, each run uses its own temporary folder, named with the process id.
        const fs::path base = work.empty() ? fs::temp_directory_path() / ("corvane-fax-logs-" + std::to_string(getpid())) : fs::path(work);
        const fs::path server = base / "server";
        // The server folder is emptied first, so the store holds only the entries written below.
        fs::remove_all(server);
        fs::create_directories(server);
        // Permissions are replaced with owner read, write and execute only.
        fs::permissions(server, fs::perms::owner_all, fs::perm_options::replace);
        const std::string store = (server / "faxserver.sqlite").string();
        const auto fill_started = Clock::now();
        fax::LogStore(store).add_logs(LongLog(entries));
        std::printf("%d log entries written in %.1f s to %s\n", entries, Seconds(fill_started, Clock::now()), store.c_str());

        auto service = std::make_shared<fax::EngineFaxService>(fax::EngineServiceOptions{server.string(), nullptr, false});
        fax::FaxControl control(service);
        QWidget host;
        host.resize(kGridWidth, kGridHeight);
        // The window is made before set_extent; both use the grid size computed from kGridWidth
        // and kGridHeight.
        QWidget* grid = control.create_window(&host);
        control.set_extent({kGridWidth, kGridHeight});
        host.show();
        grid->setFocus();
        QCoreApplication::processEvents();

        // The same parser and fields as the control use, so sqlite3 runs the same two statements
        // with the same bound values.
        const std::vector<fax::SqlCondition> statements = {fax::ParseLogFilter(kOpenQuery, service->LogFields()),
                                                           fax::ParseLogFilter(kFilter, service->LogFields())};
        const std::string script = PeerScript(statements);
        std::printf("open \"%s\", filter %s, End; median of %d turns; grid %dx%d px offscreen\n", kOpenQuery, kFilter,
                    repetitions, kGridWidth, kGridHeight);
        std::printf("peer: %s -batch, the statements of the store with .parameter set:\n%s", sqlite3.c_str(), script.c_str());

        SilenceMeter meter;
        // The warm-up turn of each side is run and its results are dropped.
        RunGrid(control, *grid, meter);  // warm-up
        RunPeer(sqlite3, store, script);
        std::vector<double> open, filter, end, total, call, silence, peer;
        for (int i = 0; i < repetitions; ++i) {
            const GridTurn t = RunGrid(control, *grid, meter);
            const PeerRun p = RunPeer(sqlite3, store, script);
            // Both sides must return the same rows, counting the open query and the filter
            // together, or the run stops.
            if (p.lines != t.opened + t.filtered)
                throw std::runtime_error("sqlite3 gave " + std::to_string(p.lines) + " rows, the grid " +
                                         std::to_string(t.opened) + " + " + std::to_string(t.filtered));
            open.push_back(t.open);
            filter.push_back(t.filter);
            end.push_back(t.end);
            total.push_back(t.total);
            call.push_back(t.call);
            silence.push_back(t.silence);
            peer.push_back(p.seconds);
            if (i == 0) std::printf("rows: %d opened, %d after the filter (sqlite3: %ld lines)\n", t.opened, t.filtered, p.lines);
        }
        const double ratio = Median(total) / Median(peer);
        // The silence verdict uses the worst turn, not the median.
        const double worst_silence = *std::max_element(silence.begin(), silence.end()) * 1000;
        std::printf("  %-40s %10.1f\n", "grid: open the log, ms", Median(open) * 1000);
        std::printf("  %-40s %10.1f\n", "grid: apply the filter, ms", Median(filter) * 1000);
        std::printf("  %-40s %10.1f\n", "grid: End and repaint, ms", Median(end) * 1000);
        std::printf("  %-40s %10.1f\n", "grid: the Log call itself, ms", Median(call) * 1000);
        std::printf("  %-40s %10.1f\n", "grid: all three, ms", Median(total) * 1000);
        std::printf("  %-40s %10.1f\n", "sqlite3: both statements, ms", Median(peer) * 1000);
        std::printf("  %-40s %10.2f   (limit %.1f)\n", "ratio grid / sqlite3", ratio, kRatioLimit);
        std::printf("  %-40s %10.1f   (median %.1f; limit %.0f)\n", "longest window-thread silence, ms", worst_silence,
                    Median(silence) * 1000, kSilenceLimitMs);
        control.destroy_window();
        // base is removed only when this run made it; a folder given with --work is kept.
        if (work.empty()) fs::remove_all(base);
        // Either limit broken gives status 1; both can be reported in one run.
        int verdict = 0;
        if (ratio > kRatioLimit) {
            std::printf("the grid took more than %.1f times sqlite3's time\n", kRatioLimit);
            verdict = 1;
        }
        if (worst_silence > kSilenceLimitMs) {
            std::printf("the window thread was silent for more than %.0f ms\n", kSilenceLimitMs);
            verdict = 1;
        }
        return verdict;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_fax_logs: %s\n", e.what());
        return 1;
    }
}
