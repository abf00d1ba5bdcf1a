// A 20-page letter with 200 placeholders merged from one row: the letter merge control's
// MakeNewDocODBC, in this process through its ODBC connection on SQLite, beside docxtemplater
// in a node process kept running (timed inside node, so node's start-up is not counted). Both
// read the template from disk and write the letter whole; the control also connects, runs the
// statement and reads the row, docxtemplater reads the row from a JSON file. The two take
// turns, the first of each pair alternating; the figures are medians.
//
//   bench_letters --worker docxtemplater_worker.js [--node PATH] [--repetitions N] [--warm-up N]
//                 [--work DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_letter.h"
#include "cvnword_ctrl.h"
#include "docauto/application.h"
#include "node_worker.h"
#include "odbc_session.h"
#include "os/desktop_opener.h"
#include "test_databases.h"

namespace fs = std::filesystem;
using namespace bench_letters;

namespace {

constexpr double kTimeLimit = 1.0;  // the control at most as slow as docxtemplater

struct Options {
    int repetitions = 15;
    // Enough turns for node's compiler to settle on docxtemplater's hot paths.
    int warm_up = 10;
    fs::path work;
    std::string node = "node";
    fs::path worker;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--repetitions") o.repetitions = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--warm-up") o.warm_up = std::max(0, std::atoi(argv[i + 1]));
        else if (arg == "--work") o.work = argv[i + 1];
        else if (arg == "--node") o.node = argv[i + 1];
        else if (arg == "--worker") o.worker = argv[i + 1];
        else throw std::runtime_error("unknown option " + arg);
    }
    if (argc % 2 == 0) throw std::runtime_error(std::string("option without a value: ") + argv[argc - 1]);
    if (o.worker.empty() || !fs::exists(o.worker)) throw std::runtime_error("--worker: docxtemplater_worker.js not found");
    return o;
}

// The letters are checked and removed by the benchmark; nothing is shown.
class KeepLetterOpener final : public os::DesktopOpener {
public:
    bool open(const std::string& target) override {
        last = target;
        return true;
    }
    std::string last;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string SelectStatement() {
    std::string sql = "SELECT ";
    for (int i = 0; i < kPlaceholders; ++i) sql += (i ? ", c" : "c") + placeholder_name(i).substr(1);
    return sql + " FROM bench_row";
}

void MakeRow(const samples::testing::DataSource& db) {
    samples::docbase::OdbcSession session(samples::docbase::dsn_connection_text(db.dsn, db.user, db.password));
    std::string create = "CREATE TABLE bench_row (", insert = "INSERT INTO bench_row VALUES (";
    for (int i = 0; i < kPlaceholders; ++i) {
        create += (i ? ", c" : "c") + placeholder_name(i).substr(1) + " VARCHAR(60)";
        insert += std::string(i ? ", '" : "'") + placeholder_value(i) + "'";
    }
    session.execute(create + ")");
    session.execute(insert + ")");
}

// Every value in its place and no placeholder left, in the body, the header and the footer.
void CheckLetter(const fs::path& letter, const char* who) {
    docauto::Application reader;
    docauto::Document doc = reader.documents().open(letter);
    const std::string body = doc.text(docauto::Story::Main);
    const std::string header = doc.text(docauto::Story::Headers);
    const std::string footer = doc.text(docauto::Story::Footers);
    for (int i = 0; i < kPlaceholders; ++i)
        if (body.find(" " + placeholder_value(i) + " ") == std::string::npos)
            throw std::runtime_error(std::string(who) + ": no " + placeholder_value(i) + " in " + letter.string());
    for (const std::string* story : {&body, &header, &footer})
        if (story->find("[p") != std::string::npos || story->find("{p") != std::string::npos)
            throw std::runtime_error(std::string(who) + ": a placeholder is left in " + letter.string());
    if (header.find(placeholder_value(0)) == std::string::npos || footer.find(placeholder_value(1)) == std::string::npos)
        throw std::runtime_error(std::string(who) + ": header or footer not merged in " + letter.string());
}

double NodeMs(NodeWorker& worker) {
    const std::string answer = worker.ask("merge");
    if (answer.rfind("ms ", 0) != 0) throw std::runtime_error("docxtemplater: " + answer);
    return std::stod(answer.substr(3));
}

int Run(const Options& o) {
    const bool keep_work = !o.work.empty();
    fs::path work = o.work;
    if (work.empty()) {
        std::string pattern = (fs::temp_directory_path() / "corvane-bench-letters-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a work folder");
        work = pattern;
    }
    fs::create_directories(work);
    // The control's letters go to the cache folder, here one of the benchmark's own.
    setenv("XDG_CACHE_HOME", (work / "cache").c_str(), 1);

    const fs::path ours_template = work / "Bench letter.dot";
    const fs::path theirs_template = work / "bench-letter-docxtemplater.dotx";
    const fs::path theirs_letter = work / "docxtemplater-letter.docx";
    const fs::path row_file = work / "row.json";
    write_letter(ours_template, Syntax::Brackets);
    write_letter(theirs_template, Syntax::Braces);
    std::ofstream(row_file) << row_json();

    std::string why;
    auto db = samples::testing::fresh_database(samples::testing::Driver::SQLite, &why);
    if (!db) throw std::runtime_error("no SQLite database: " + why);
    MakeRow(*db);

    KeepLetterOpener opener;
    os::use_desktop_opener(&opener);
    CCvnwordCtrl control(work / "cvnword.log");
    control.SqlInit(0, SelectStatement());
    control.SelectInit(0, column_list());
    const auto ours = [&] {
        opener.last.clear();
        const auto start = std::chrono::steady_clock::now();
        control.call("MakeNewDocODBC", {ours_template.string(), "", db->dsn, "", "", ""});
        const auto end = std::chrono::steady_clock::now();
        if (opener.last.empty()) throw std::runtime_error("MakeNewDocODBC made no letter");
        return std::chrono::duration<double, std::milli>(end - start).count();
    };

    NodeWorker worker(o.node, {o.worker.string(), theirs_template.string(), row_file.string(), theirs_letter.string()});

    ours();
    CheckLetter(opener.last, "MakeNewDocODBC");
    fs::remove(opener.last);
    NodeMs(worker);
    CheckLetter(theirs_letter, "docxtemplater");

    std::vector<double> ours_ms, theirs_ms;
    for (int turn = 0; turn < o.warm_up + o.repetitions; ++turn) {
        double a = 0, b = 0;
        if (turn % 2 == 0) {
            a = ours();
            b = NodeMs(worker);
        } else {
            b = NodeMs(worker);
            a = ours();
        }
        fs::remove(opener.last);
        if (turn < o.warm_up) continue;
        ours_ms.push_back(a);
        theirs_ms.push_back(b);
    }
    os::use_desktop_opener(nullptr);

    const double mine = Median(ours_ms), theirs = Median(theirs_ms);
    const double ratio = mine / theirs;
    const bool ok = ratio <= kTimeLimit;
    std::printf("letter of %d pages, %d placeholders from one row; %d turns each after %d warm-up turns\n", kPages,
                kPlaceholders, o.repetitions, o.warm_up);
    std::printf("  (docxtemplater timed inside its node process: node's start-up and module loading not counted;\n"
                "   both read the template and write the letter whole, the control also connects and runs the SQL)\n");
    std::printf("  MakeNewDocODBC (in process, SQLite)  %8.2f ms median (min %.2f, max %.2f)\n", mine,
                *std::min_element(ours_ms.begin(), ours_ms.end()), *std::max_element(ours_ms.begin(), ours_ms.end()));
    std::printf("  docxtemplater (inside node)          %8.2f ms median (min %.2f, max %.2f)\n", theirs,
                *std::min_element(theirs_ms.begin(), theirs_ms.end()),
                *std::max_element(theirs_ms.begin(), theirs_ms.end()));
    std::printf("  time ratio MakeNewDocODBC / docxtemplater: %.2f (limit %.1f) %s\n", ratio, kTimeLimit,
                ok ? "ok" : "ABOVE THE LIMIT");
    if (!keep_work) fs::remove_all(work);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) try {
    return Run(Parse(argc, argv));
} catch (const std::exception& e) {
    std::fprintf(stderr, "bench_letters: %s\n", e.what());
    return 2;
}
