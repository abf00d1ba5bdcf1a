// Loads 100,000 folder rows through the folder loader into the node model, and reads the same
// statement with a plain SQLExecDirect / SQLFetch / SQLGetData loop, on SQLite and on
// PostgreSQL when it runs. The two take turns, the side that goes first alternating, so that
// neither gains from the other's warm caches or a quieter moment of the machine; the figures
// are the medians of the repetitions, and the loader is judged by the median of the ratios
// within a turn, in which a slow stretch of the machine falls on both sides.
// Peak memory is measured once each, in a child process of its own, so that no earlier run's
// freed memory hides it.
//
//   bench_loader [--repetitions N]
#include <sql.h>
#include <sqlext.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch_event.h"
#include "control_app_names.h"
#include "db_connection.h"
#include "db_exception.h"
#include "odbctext/odbc_connect_text.h"
#include "test_databases.h"
#include "tree_entry_array.h"

namespace {

using samples::testing::Driver;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;
const char kStatement[] = "SELECT cab, code, label, nochild FROM folders ORDER BY n";

struct Source {
    Driver driver;
    std::string name;
    std::string connectText;
};

// The window thread of the tree control as far as the fill goes: the program's main thread, as
// in the control, takes each batch, gives its rows their places in the folder-object array and
// answers through the batch event. It places ten rows far faster than the loader reads them, so
// before it sleeps it looks for the next batch for a moment; otherwise every batch would wake it
// and the run would time the machine's thread wake-ups (tens of microseconds in a virtual
// machine) instead of the loader.
class WindowQueue : public CFolderBatchTarget {
public:
    explicit WindowQueue(std::shared_ptr<CBatchEvent> event) : event_(std::move(event)) {}

    // Called on the loader thread.
    void PostFolderBatch(FolderBatch batch) override {
        {
            std::lock_guard lock(lock_);
            queue_.push_back(std::move(batch));
            posted_.store(1, std::memory_order_release);
        }
        changed_.notify_one();
    }

    // Runs the window's side of one fill on the calling thread; true when the run completed.
    bool PlaceUntilEnd(unsigned run) {
        std::deque<FolderBatch> taken;
        for (;;) {
            const auto lookUntil = Clock::now() + std::chrono::microseconds(100);
            while (posted_.load(std::memory_order_acquire) == 0 && Clock::now() < lookUntil) {
                __builtin_ia32_pause();
            }
            {
                std::unique_lock lock(lock_);
                changed_.wait(lock, [this] { return !queue_.empty(); });
                posted_.store(0, std::memory_order_relaxed);
                taken.swap(queue_);
            }
            for (auto& batch : taken) {
                if (batch.run != run) continue;
                for (int i = 0; i < batch.Count(); ++i) folders_.Append(batch.Row(i));
                if (batch.WantsAnswer()) event_->Set();
                if (batch.EndsRun()) {
                    if (batch.kind == FolderBatchKind::Failed) std::fprintf(stderr, "loader: %s\n", batch.error.c_str());
                    return batch.kind == FolderBatchKind::Final;
                }
            }
            taken.clear();
        }
    }

    CTreeEntryArray& Folders() { return folders_; }

private:
    std::shared_ptr<CBatchEvent> event_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<FolderBatch> queue_;
    std::atomic<int> posted_{0};
    CTreeEntryArray folders_;
};

struct LoaderFixture {
    std::shared_ptr<CBatchEvent> event = std::make_shared<CBatchEvent>();
    WindowQueue window{event};
    CDbConnection connection;  // stops its loader before the window goes

    // One fill; the rows that reached the node model, -1 on failure.
    int Fill() {
        const unsigned run = connection.StartFolderLoader(window, event, {std::string("1###") + kStatement});
        return window.PlaceUntilEnd(run) ? window.Folders().Size() : -1;
    }
};

// The plain loop: the rows are read and dropped.
struct PlainFetch {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;

    explicit PlainFetch(const std::string& connectText) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        std::string text = connectText;
        if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                            nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
            throw CDbException::FromHandle(SQL_HANDLE_DBC, dbc, SQL_ERROR);
        }
    }
    ~PlainFetch() {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    int Fetch() {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement);
        int rows = 0;
        if (SQL_SUCCEEDED(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kStatement)), SQL_NTS))) {
            char field[256];
            SQLLEN length = 0;
            unsigned sum = 0;
            while (SQL_SUCCEEDED(SQLFetch(statement))) {
                for (SQLUSMALLINT column = 1; column <= 4; ++column) {
                    SQLGetData(statement, column, SQL_C_CHAR, field, sizeof field, &length);
                    sum += static_cast<unsigned char>(field[0]);
                }
                ++rows;
            }
            g_sink = g_sink + sum;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return rows;
    }

    static inline volatile unsigned g_sink = 0;
};

long StatusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    }
    return 0;
}

// Bytes by which the peak resident size of a child process rises while it runs fn once after
// setting itself up with prepare; -1 when the child fails.
template <typename Prepare, typename Fn>
long PeakGrowthInChild(Prepare&& prepare, Fn&& fn) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        long growth = -1;
        try {
            auto state = prepare();
            { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak starts from here
            const long before = StatusKilobytes("VmRSS:");
            if (fn(*state)) growth = (StatusKilobytes("VmHWM:") - before) * 1024;
        } catch (...) {
        }
        if (write(pipeEnds[1], &growth, sizeof growth) != sizeof growth) _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    long growth = -1;
    if (child < 0 || read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return growth;
}

void FillTable(const Source& source) {
    CDbConnection connection;
    if (!connection.OpenConnection(source.connectText, std::nullopt)) throw std::runtime_error(connection.LastError());
    OdbcDatabase& db = connection.Database();
    db.ExecuteSql("CREATE TABLE folders (n INTEGER, cab INTEGER, code VARCHAR(20), label VARCHAR(60), nochild VARCHAR(5))");
    if (source.driver == Driver::PostgreSQL) {
        db.ExecuteSql("INSERT INTO folders SELECT n, 1 + n % 7, 'F' || lpad(n::text, 6, '0'), 'Folder number ' || n, "
                      "CASE WHEN n % 2 = 1 THEN '1' ELSE '0' END FROM generate_series(0, " +
                      std::to_string(kRows - 1) + ") AS n");
    } else {
        db.ExecuteSql("INSERT INTO folders WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < " +
                      std::to_string(kRows - 1) +
                      ") SELECT n, 1 + n % 7, printf('F%06d', n), 'Folder number ' || n, "
                      "CASE WHEN n % 2 = 1 THEN '1' ELSE '0' END FROM c");
    }
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

template <typename Fn>
double Seconds(Fn&& fn) {
    const auto started = Clock::now();
    fn();
    return std::chrono::duration<double>(Clock::now() - started).count();
}

struct Figures {
    double loaderSeconds = 0, plainSeconds = 0;  // medians
    double turnRatio = 0;  // the median of the loader's time over the plain loop's in a turn
    double loaderBest = 0, plainBest = 0;
    long loaderPeak = -1, plainPeak = -1;
};

void MeasurePeaks(const Source& source, Figures& figures) {
    figures.loaderPeak = PeakGrowthInChild(
        [&] {
            auto fixture = std::make_unique<LoaderFixture>();
            if (!fixture->connection.OpenConnection(source.connectText, std::nullopt)) throw std::runtime_error("open");
            return fixture;
        },
        [](LoaderFixture& fixture) { return fixture.Fill() == kRows; });
    figures.plainPeak = PeakGrowthInChild([&] { return std::make_unique<PlainFetch>(source.connectText); },
                                          [](PlainFetch& fetch) { return fetch.Fetch() == kRows; });
}

void MeasureTimes(const Source& source, int repetitions, Figures& figures) {
    LoaderFixture loader;
    if (!loader.connection.OpenConnection(source.connectText, std::nullopt)) {
        throw std::runtime_error(loader.connection.LastError());
    }
    PlainFetch plain(source.connectText);
    // One round of each first, to warm the database's caches.
    loader.Fill();
    plain.Fetch();
    std::vector<double> loaderTimes, plainTimes;
    std::vector<double> turnRatios;
    for (int i = 0; i < repetitions; ++i) {
        const auto loaderTurn = [&] {
            // The control releases the last fill's objects first; that is not loading.
            loader.window.Folders().ReleaseAll();
            int rows = 0;
            loaderTimes.push_back(Seconds([&] { rows = loader.Fill(); }));
            if (rows != kRows) throw std::runtime_error("the loader delivered " + std::to_string(rows) + " rows");
            // The fill is complete when the window has its last batch; the loader thread may
            // still be closing its statement, which must not run beside the plain loop's turn.
            loader.connection.CancelLoader();
        };
        const auto plainTurn = [&] {
            int rows = 0;
            plainTimes.push_back(Seconds([&] { rows = plain.Fetch(); }));
            if (rows != kRows) throw std::runtime_error("the plain loop read " + std::to_string(rows) + " rows");
        };
        if (i % 2 == 0) {
            loaderTurn();
            plainTurn();
        } else {
            plainTurn();
            loaderTurn();
        }
        turnRatios.push_back(loaderTimes.back() / plainTimes.back());
    }
    figures.turnRatio = Median(turnRatios);
    figures.loaderSeconds = Median(loaderTimes);
    figures.plainSeconds = Median(plainTimes);
    figures.loaderBest = *std::min_element(loaderTimes.begin(), loaderTimes.end());
    figures.plainBest = *std::min_element(plainTimes.begin(), plainTimes.end());
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = 15;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repetitions" && i + 1 < argc) {
            repetitions = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_loader [--repetitions N]\n");
            return 2;
        }
    }
    std::printf("%d folder rows, median of %d turns each; turn ratio: the median of the ratios within a turn\n\n",
                kRows, repetitions);
    std::printf("%-11s %10s %10s %7s %11s %12s %12s %10s %14s %14s\n", "driver", "loader ms", "plain ms", "ratio",
                "turn ratio", "loader best", "plain best", "best ratio", "loader B/row", "plain B/row");
    std::vector<Source> sources;
    for (Driver driver : {Driver::SQLite, Driver::PostgreSQL}) {
        const std::string name = samples::testing::driver_name(driver);
        std::string whyNot;
        auto database = samples::testing::fresh_database(driver, &whyNot);
        if (!database) {
            std::printf("%-11s skipped: %s\n", name.c_str(), whyNot.c_str());
            continue;
        }
        const odbctext::ConnectText text =
            odbctext::BuildConnectText(database->dsn, database->user, database->password, kTreeControlAppName);
        Source source{driver, name, text.text};
        try {
            FillTable(source);
            sources.push_back(source);
        } catch (const std::exception& error) {
            std::printf("%-11s skipped: %s\n", name.c_str(), error.what());
        }
    }
    // Memory first, so that the measuring children find no freed memory of timed runs.
    std::vector<Figures> figures(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) MeasurePeaks(sources[i], figures[i]);
    int verdict = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& source = sources[i];
        Figures& f = figures[i];
        try {
            MeasureTimes(source, repetitions, f);
            const double ratio = f.loaderSeconds / f.plainSeconds;
            std::printf("%-11s %10.1f %10.1f %7.2f %11.2f %12.1f %12.1f %10.2f %14.1f %14.1f\n", source.name.c_str(),
                        f.loaderSeconds * 1000, f.plainSeconds * 1000, ratio, f.turnRatio, f.loaderBest * 1000,
                        f.plainBest * 1000, f.loaderBest / f.plainBest, double(f.loaderPeak) / kRows,
                        double(f.plainPeak) / kRows);
            if (f.turnRatio > 1.05) verdict = 1;
            if (f.loaderPeak > 1.5 * f.plainPeak) verdict = 1;
        } catch (const std::exception& error) {
            std::printf("%-11s failed: %s\n", source.name.c_str(), error.what());
            verdict = 1;
        }
    }
    if (verdict) std::printf("\nthe loader took more than 1.05 times the plain loop's time, or more than 1.5 times its memory a row\n");
    return verdict;
}
