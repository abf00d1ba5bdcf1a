// The document tree's fill and expansion through the real control, in an offscreen window,
// against a plain SQLExecDirect / SQLFetch / SQLGetData loop over the same statements, on
// SQLite and on PostgreSQL when scripts/pg-start has it running. The base has 20 cabinets,
// 10,000 folders and one folder of 5,000 documents. The control and the plain loop take turns;
// the figures are medians. The expansion, about 30 ms, is judged by the median of the ratios
// within a turn, the side that expands first alternating from turn to turn, so that a slow
// stretch of the machine falls on both sides of a ratio. A 1 ms timer on the window thread
// notes the longest time the thread processed no events while the fill loaded.
//
//   bench_tree [--repetitions N]      (bench/tree/run builds it first)
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_base.h"
#include "control_app_names.h"
#include "debug_log.h"
#include "hosted_tree.h"
#include "odbctext/odbc_connect_text.h"
#include "plain_fetch.h"
#include "test_databases.h"

namespace {

using bench_tree::PlainFetch;
using samples::testing::Driver;
using Clock = std::chrono::steady_clock;

constexpr int kTreeNodes = bench_tree::kCabinets + bench_tree::kFolders;
constexpr double kExpansionRatioLimit = 1.1;
constexpr double kWholeTreeRatioLimit = 2.0;  // the tree placed after the Requery call returns

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
    return ratios;
}

std::vector<double> Minus(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> difference;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) difference.push_back(a[i] - b[i]);
    return difference;
}

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

struct Turns {
    std::vector<double> requery, firstRows, wholeTree, loadingGap, expand;
    std::vector<double> plainFirstRow, plainAll, plainExpand;
};

struct PlainFill {
    double firstRow = 0, all = 0;
    int rows = 0;
};

PlainFill FetchFolders(PlainFetch& plain, const bench_tree::FolderStatements& statements) {
    std::optional<Clock::time_point> firstRow;
    PlainFill fill;
    const Clock::time_point started = Clock::now();
    for (const auto& [cabinet, sql] : statements) fill.rows += plain.Fetch(sql, 1, 4, &firstRow);
    fill.all = Seconds(started, Clock::now());
    fill.firstRow = firstRow ? Seconds(started, *firstRow) : fill.all;
    return fill;
}

// The document statement the control logged in debug mode, when it logs one.
std::optional<std::string> LoggedDocumentStatement(const std::filesystem::path& log) {
    std::ifstream in(log);
    const std::string marker = "Expand Node SQL: ";
    std::optional<std::string> found;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(marker);
        if (at != std::string::npos) found = line.substr(at + marker.size());
    }
    return found;
}

// One warm-up round, in debug mode so that the control logs its document statement; the
// statement the plain loop runs is the logged one when there is one.
std::string WarmUp(bench_tree::HostedTree& hosted, PlainFetch& plain, const bench_tree::FolderStatements& statements) {
    const std::filesystem::path log = CDebugLog::PathBesideModule(reinterpret_cast<const void*>(&Median));
    std::error_code ignored;
    std::filesystem::remove(log, ignored);
    hosted.Control().m_DebugMode = 1;
    hosted.Fill(kTreeNodes);
    hosted.ExpandBigFolder();
    hosted.Control().m_DebugMode = 0;
    std::string statement = bench_tree::BigFolderDocumentStatement();
    if (const auto logged = LoggedDocumentStatement(log)) {
        if (*logged != statement) std::printf("  note: the control's statement differs from the rebuilt one; using the control's\n");
        statement = *logged;
        std::printf("  document statement: the one in the control's debug log\n");
    } else {
        std::printf("  note: no statement in the control's debug log (%s); the plain loop runs the rebuilt text\n",
                    log.c_str());
    }
    std::filesystem::remove(log, ignored);
    FetchFolders(plain, statements);
    plain.Fetch(statement, 2, 17);
    return statement;
}

Turns Measure(const samples::testing::DataSource& source, int repetitions) {
    const bench_tree::FolderStatements statements = bench_tree::BenchFolderStatements();
    bench_tree::HostedTree hosted(source, statements);
    hosted.Init();
    const odbctext::ConnectText connect =
        odbctext::BuildConnectText(source.dsn, source.user, source.password, kTreeControlAppName);
    PlainFetch plain(connect.text);
    const std::string documentStatement = WarmUp(hosted, plain, statements);

    Turns t;
    for (int i = 0; i < repetitions; ++i) {
        const bench_tree::FillFigures fill = hosted.Fill(kTreeNodes);
        t.requery.push_back(fill.requerySeconds);
        t.firstRows.push_back(fill.firstRowsSeconds);
        t.wholeTree.push_back(fill.wholeTreeSeconds);
        t.loadingGap.push_back(fill.loadingGapSeconds);

        const PlainFill plainFill = FetchFolders(plain, statements);
        if (plainFill.rows != bench_tree::kFolders)
            throw std::runtime_error("the plain loop read " + std::to_string(plainFill.rows) + " folders");
        t.plainFirstRow.push_back(plainFill.firstRow);
        t.plainAll.push_back(plainFill.all);

        const auto controlExpands = [&] {
            const bench_tree::ExpandFigures expand = hosted.ExpandBigFolder();
            if (expand.documents != bench_tree::kBigFolderDocuments)
                throw std::runtime_error("the expansion placed " + std::to_string(expand.documents) + " documents");
            t.expand.push_back(expand.seconds);
        };
        const auto plainExpands = [&] {
            const Clock::time_point started = Clock::now();
            const int rows = plain.Fetch(documentStatement, 2, 17);
            t.plainExpand.push_back(Seconds(started, Clock::now()));
            if (rows != bench_tree::kBigFolderDocuments)
                throw std::runtime_error("the plain loop read " + std::to_string(rows) + " documents");
        };
        if (i % 2 == 0) {
            controlExpands();
            plainExpands();
        } else {
            plainExpands();
            controlExpands();
        }
    }
    return t;
}

void PrintRow(const char* what, double control, double plain) {
    std::printf("  %-34s %10.1f %10.1f %7.2f\n", what, control * 1000, plain * 1000, control / plain);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int repetitions = 31;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repetitions" && i + 1 < argc) {
            repetitions = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_tree [--repetitions N]\n");
            return 2;
        }
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    std::printf("%d cabinets, %d folders, %d documents in the expanded folder; median of %d turns each\n",
                bench_tree::kCabinets, bench_tree::kFolders, bench_tree::kBigFolderDocuments, repetitions);
    int verdict = 0;
    for (Driver driver : {Driver::SQLite, Driver::PostgreSQL}) {
        const std::string name = samples::testing::driver_name(driver);
        std::string whyNot;
        const auto source = samples::testing::fresh_database(driver, &whyNot);
        if (!source) {
            std::printf("\n%s skipped: %s\n", name.c_str(), whyNot.c_str());
            continue;
        }
        std::printf("\n%s\n", name.c_str());
        try {
            bench_tree::WriteBenchBase(*source);
            const Turns t = Measure(*source, repetitions);
            std::printf("  %-34s %10s %10s %7s\n", "", "control ms", "plain ms", "ratio");
            PrintRow("first folders shown", Median(t.firstRows), Median(t.plainFirstRow));
            PrintRow("whole tree placed", Median(t.wholeTree), Median(t.plainAll));
            // The fill start sleeps 100 ms on purpose (the Requery call); what the loading adds:
            PrintRow("first folders, after the call", Median(Minus(t.firstRows, t.requery)), Median(t.plainFirstRow));
            PrintRow("whole tree, after the call", Median(Minus(t.wholeTree, t.requery)), Median(t.plainAll));
            const double expansion = Median(Ratios(t.expand, t.plainExpand));
            const double wholeTree = Median(Minus(t.wholeTree, t.requery)) / Median(t.plainAll);
            PrintRow("expansion of 5000 documents", Median(t.expand), Median(t.plainExpand));
            std::printf("  %-34s %10s %10s %7.2f\n", "expansion, median ratio in a turn", "", "", expansion);
            std::printf("  %-34s %10.1f\n", "Requery call (window thread busy)", Median(t.requery) * 1000);
            std::printf("  %-34s %10.1f   (worst %.1f)\n", "longest event gap while loading",
                        Median(t.loadingGap) * 1000, *std::max_element(t.loadingGap.begin(), t.loadingGap.end()) * 1000);
            if (wholeTree > kWholeTreeRatioLimit) {
                std::printf("  the tree took more than %.1f times the plain loop's time after the call\n", kWholeTreeRatioLimit);
                verdict = 1;
            }
            if (expansion > kExpansionRatioLimit) {
                std::printf("  the expansion took more than %.1f times the plain loop's time\n", kExpansionRatioLimit);
                verdict = 1;
            }
        } catch (const std::exception& error) {
            std::printf("  failed: %s\n", error.what());
            verdict = 1;
        }
    }
    return verdict;
}
