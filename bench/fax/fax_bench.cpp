// ImportFiles beside ImageMagick's convert on the same work, in one run: 10 bilevel 300-dpi G4
// pages and 10 grey 200-dpi LZW pages into 1728-wide 204x196 Group 3 fax pages; and text pages
// beside efax's efix. Both sides run as processes, timed by wall clock; the medians, their ratio
// (at most 0.2 for the images) and the peak heap against one decoded source page (at most 3x)
// are printed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tiff_pages.h"

// Passed to posix_spawnp so the child runs with this process's environment.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// main overrides these defaults from --repetitions, --work, --convert and --efix pairs, and sets
// cli to the directory of argv[0].
struct Options {
    int repetitions = 5;
    fs::path work = fs::temp_directory_path() / "corvane-fax-bench";
    // A bare "convert" is looked up on PATH by posix_spawnp.
    std::string convert = fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
    std::string efix = "efix";
    fs::path cli;
};

// Text-like content: lines of black words of random widths, the same on every run.
void write_g4(const fs::path& path, int pages) {
    const int w = 2550, h = 3300;
    // Held by shared_ptr so every page's copy of fill_row shares one generator state and the words
    // of the current text line.
    auto random = std::make_shared<std::mt19937>(7);
    auto words = std::make_shared<std::vector<std::pair<int, int>>>();
    std::vector<test_pages::TiffPage> tiff_pages;
    for (int page = 0; page < pages; ++page) {
        test_pages::TiffPage p;
        p.width = w;
        p.height = h;
        p.xres = p.yres = 300;
        // Rows are filled in order, page after page, so the words follow the one generator.
        p.fill_row = [random, words, w, h](int y, std::uint8_t* line) {
            // Text lines start every 60 rows from row 300; for example y = 361 gives in_line 1,
            // and only rows with in_line 0 draw new words. Below row 300 the remainder is
            // negative, but the y >= 300 tests keep those rows blank.
            const int in_line = (y - 300) % 60;
            if (y >= 300 && y < h - 300 && in_line == 0) {
                words->clear();
                // Each word is 40 to 239 pixels wide, with 25-pixel gaps, and is cut at the right
                // margin of w - 300.
                for (int x = 300; x < w - 300;) {
                    const int len = 40 + static_cast<int>((*random)() % 200);
                    words->emplace_back(x, std::min(x + len, w - 300));
                    x += len + 25;
                }
            }
            // Rows 0 to 27 of a line are solid; rows 28 to 31 keep only x with (x / 7) % 3 == 0,
            // so x 0 to 6 and 21 to 27 are set and 7 to 20 stay clear.
            if (y >= 300 && y < h - 300 && in_line < 32)
                for (const auto& [a, b] : *words)
                    for (int x = a; x < b; ++x)
                        if (in_line < 28 || (x / 7) % 3 == 0) test_pages::set_bit(line, x);
        };
        tiff_pages.push_back(std::move(p));
    }
    test_pages::write_tiff_pages(path, tiff_pages);
}

// A scanned photo page: a smooth grey picture, a gradient band and dark text blocks.
void write_grey(const fs::path& path, int pages) {
    const int w = 1700, h = 2200;
    std::vector<test_pages::TiffPage> tiff_pages;
    for (int page = 0; page < pages; ++page) {
        test_pages::TiffPage p;
        p.width = w;
        p.height = h;
        p.bits = 8;
        p.compression = COMPRESSION_LZW;
        p.photometric = PHOTOMETRIC_MINISBLACK;
        p.xres = p.yres = 200;
        p.rows_per_strip = 16;
        // page is captured so each page's sine picture is shifted by its index, and no two pages
        // are the same.
        p.fill_row = [page, w](int y, std::uint8_t* line) {
            for (int x = 0; x < w; ++x) {
                int v = 255;
                // Picture in rows 200 to 999 and x 200 to 1499; gradient band in rows 1100 to 1299
                // across the full width; text blocks in rows 1400 to 1999, dark in 22 of every 40
                // rows, with every fourth 90-pixel column left white.
                if (y >= 200 && y < 1000 && x >= 200 && x < 1500)
                    v = static_cast<int>(128 + 100 * std::sin(x / 60.0 + page) * std::cos(y / 45.0));
                else if (y >= 1100 && y < 1300)
                    v = x * 255 / w;
                else if (y >= 1400 && y < 2000 && (y - 1400) % 40 < 22 && (x / 90) % 4 != 3 && x > 200 && x < 1500)
                    v = 20;
                // The picture term stays within 28 to 228 and the gradient within 0 to 254, so the
                // clamp only guards the cast to a byte.
                line[x] = static_cast<unsigned char>(std::clamp(v, 0, 255));
            }
        };
        tiff_pages.push_back(std::move(p));
    }
    test_pages::write_tiff_pages(path, tiff_pages);
}

// Sixty lines a page, each of nine words from a generator seeded with 3; a form feed follows every
// 60th line, so 5 pages give 300 lines and 5 form feeds.
void write_text(const fs::path& path, int pages) {
    std::ofstream out(path);
    std::mt19937 random(3);
    const char* words[] = {"fax", "page", "line", "report", "sender", "recipient", "conversion", "quarterly", "note", "office"};
    for (int line = 0; line < pages * 60; ++line) {
        for (int k = 0; k < 9; ++k) out << (k ? " " : "") << words[random() % 10];
        out << (line % 60 == 59 ? "\n\f" : "\n");
    }
}

// Wall seconds of one process run, its output thrown away; -1 when it fails.
double run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Takes the upper middle value when the count is even, e.g. index 2 of 4. main always passes at
// least one value, because repetitions is at least 1.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One measured work item: its input, the peer's full command line, and the size of one decoded
// source page that the peak heap is divided by.
struct Case {
    const char* name;
    fs::path input;
    long long decoded_page; // bytes of one decoded source page
    const char* decoded_as;
    std::vector<std::string> peer;
    const char* peer_name;
    double ratio_limit; // 0: reported only
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    // The one-shot converter is expected in the same directory as this program.
    o.cli = fs::path(argv[0]).parent_path() / "bench_fax_cli";
    // Options are read in name and value pairs; an unknown name is skipped with its value, and a
    // trailing name with no value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--repetitions") o.repetitions = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--work") o.work = argv[i + 1];
        else if (a == "--convert") o.convert = argv[i + 1];
        else if (a == "--efix") o.efix = argv[i + 1];
    }
    fs::create_directories(o.work);
    std::printf("making inputs in %s ...\n", o.work.c_str());
    write_g4(o.work / "g4-300dpi.tif", 10);
    write_grey(o.work / "grey-200dpi.tif", 10);
    write_text(o.work / "text.txt", 5);
    const std::string peer_out = (o.work / "peer.tif").string();
    // Decoded page sizes: 2550 * 3300 / 8 = 1,051,875 bytes for the G4 pages, 1700 * 2200 =
    // 3,740,000 for the grey pages, and 1728 * 2156 / 8 = 465,696 for one text fax page.
    std::vector<Case> cases = {
        {"10 G4 pages, 300 dpi", o.work / "g4-300dpi.tif", 2550LL * 3300 / 8, "1 bit a pixel",
         {o.convert, (o.work / "g4-300dpi.tif").string(), "-resample", "204x196", "-extent", "1728x2200", "-monochrome", "-compress", "Fax", peer_out},
         "convert", 0.2},
        {"10 grey LZW pages, 200 dpi", o.work / "grey-200dpi.tif", 1700LL * 2200, "1 byte a pixel",
         {o.convert, (o.work / "grey-200dpi.tif").string(), "-resample", "204x196", "-extent", "1728x2200", "-monochrome", "-compress", "Fax", peer_out},
         "convert", 0.2},
        {"5 text pages", o.work / "text.txt", 1728LL * 2156 / 8, "1 bit a pixel (the fax page)",
         {o.efix, "-i", "text", "-o", "tiffg3", "-n", (o.work / "efix.%03d.tif").string(), (o.work / "text.txt").string()},
         "efix", 0.0},
    };
    bool all_met = true;
    std::printf("\n%-28s %10s %10s %8s %12s %10s\n", "work", "ours (s)", "peer (s)", "ratio", "peak heap", "x page");
    for (const Case& c : cases) {
        std::vector<double> ours, peer;
        int pages = 0;
        long long peak = 0;
        // Each repetition runs our converter and then the peer, one after the other, so both
        // medians are drawn from the same number of interleaved runs.
        for (int r = 0; r < o.repetitions; ++r) {
            const std::string stats = (o.work / "stats").string();
            const double t = run({o.cli.string(), (o.work / "ours.fmf").string(), c.input.string(), stats});
            const double p = run(c.peer);
            if (t < 0 || p < 0) {
                // One failed run of either side ends the whole benchmark with status 1, and no
                // table is finished.
                std::fprintf(stderr, "%s: %s failed\n", c.name, t < 0 ? "bench_fax_cli" : c.peer_name);
                return 1;
            }
            ours.push_back(t);
            peer.push_back(p);
            // The stats file holds "pages peak". pages keeps the last run's count, and peak keeps
            // the largest value over all repetitions.
            std::ifstream in(stats);
            long long this_peak = 0;
            in >> pages >> this_peak;
            peak = std::max(peak, this_peak);
        }
        const double ratio = median(ours) / median(peer);
        // For example, a 2,103,750-byte peak on the G4 case gives 2.00x.
        const double heap = static_cast<double>(peak) / static_cast<double>(c.decoded_page);
        std::printf("%-28s %10.3f %10.3f %8.3f %12lld %9.2fx  (%s, %d pages; peer %s; page %s)\n", c.name, median(ours),
                    median(peer), ratio, peak, heap, c.ratio_limit > 0 ? "limit 0.2" : "reported", pages, c.peer_name, c.decoded_as);
        // The heap limit of 3x applies to every case, the text case included; the time limit
        // applies only where ratio_limit is above zero.
        if ((c.ratio_limit > 0 && ratio > c.ratio_limit) || heap > 3.0) all_met = false;
    }
    std::printf("\n%s\n", all_met ? "all limits met (time ratio <= 0.2 against convert, peak heap <= 3x one decoded page)"
                                  : "a limit is NOT met");
    // Status 3 sets a missed limit apart from a failed run, which returns 1.
    return all_met ? 0 : 3;
}
