// Whitening a page beside ImageMagick's convert: open, whiten three rectangles, save, on a
// 2480 x 3508 colour JPEG scan and a 1728 x 2200 Group 4 fax page. Both tools run as processes,
// taking turns; the figures are medians. The editor's heap at its peak is set against the
// decoded page's size.
//
//   bench_whiteout [--repetitions N] [--work DIR] [--cli PATH] [--convert PATH]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// The environment of this process, copied into each child's before the two thread limits are
// appended.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// Compared with the ratio of median wall times (cvnwhite over convert), so equal times still pass.
constexpr double kTimeLimit = 1.0;    // the editor at most as slow as convert
// Compared with peak heap over decoded page size: a decoded page of 10 MiB allows a peak of 30
// MiB.
constexpr double kMemoryLimit = 3.0;  // peak heap at most three decoded pages

struct Options {
  int repetitions = 9;
  fs::path work;
  fs::path cli;
  fs::path convert = "/usr/bin/convert";
};

// Options come in flag-value pairs; without --cli the editor's tool is looked for beside this
// executable, found through /proc/self/exe.
Options Parse(int argc, char** argv) {
  Options o;
  o.cli = fs::read_symlink("/proc/self/exe").parent_path() / "bench_whiteout_cli";
  // The loop needs a value after each flag, so a lone trailing argument is never read.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    // A count below 1, or text that atoi turns into 0, becomes 1, so every median has at least one
    // value.
    if (arg == "--repetitions") o.repetitions = std::max(1, std::atoi(argv[i + 1]));
    else if (arg == "--work") o.work = argv[i + 1];
    else if (arg == "--cli") o.cli = argv[i + 1];
    else if (arg == "--convert") o.convert = argv[i + 1];
    else throw std::runtime_error("unknown option " + arg);
  }
  // Both programs are checked before any page is made, so a missing tool fails at once.
  if (access(o.cli.c_str(), X_OK) != 0) throw std::runtime_error("not built: " + o.cli.string());
  if (access(o.convert.c_str(), X_OK) != 0) throw std::runtime_error("ImageMagick's convert not found");
  return o;
}

// One child's figures; max_rss_kb comes from ru_maxrss, which Linux gives in kilobytes.
struct RunTime {
  double wall_ms = 0;
  double cpu_ms = 0;
  long max_rss_kb = 0;
};

// Converts to milliseconds: 2 s and 500000 µs give 2500.
double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// Spawns the command, sends its standard output to output, waits for it and returns its wall time,
// user plus system CPU time and peak RSS. argv[0] must be a path, since posix_spawn does no PATH
// search. Throws if the child cannot start, or if it exits non-zero or is ended by a signal.
RunTime Timed(const std::vector<std::string>& command, const fs::path& output = "/dev/null") {
  std::vector<char*> argv;
  // posix_spawn takes non-const pointers; they point into the caller's strings, which outlive the
  // call.
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The file is opened in the child and truncated, so the heap report holds only the last run's
  // output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // One thread each: the comparison is of the work, not of how many cores a tool can take.
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  env_text.emplace_back("MAGICK_THREAD_LIMIT=1");
  env_text.emplace_back("OMP_NUM_THREADS=1");
  std::vector<char*> env;
  // The pointers point into env_text, which is not resized after this loop, so they stay valid
  // through the spawn.
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);

  // The wall time covers the child's start and exit as well as its work.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  int status = 0;
  rusage usage{};
  // wait4 collects usage for this child alone, and only when it was actually started.
  if (spawned == 0) wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  // The file actions are released before either throw below.
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + command[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(command[0] + " failed");
  return {std::chrono::duration<double, std::milli>(end - start).count(), Ms(usage.ru_utime) + Ms(usage.ru_stime),
          usage.ru_maxrss};
}

// Takes a copy, so the caller's order is kept. An even count averages the middle two: {4, 1, 3, 2}
// sorts to 1 2 3 4 and gives 2.5.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A scanned letter: a paper tone, a coloured letterhead band and rows of grey "words".
void WriteScan(const fs::path& ppm, int w, int h) {
  // Binary PPM: a text header, then w RGB byte triples per row.
  std::ofstream out(ppm, std::ios::binary);
  out << "P6\n" << w << " " << h << "\n255\n";
  std::vector<unsigned char> row(std::size_t(w) * 3);
  // A fixed seed and a linear congruential step make the same page on every run.
  unsigned seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      // (seed >> 16) % 9 lies in 0..8, so the noise is -4..4.
      const int noise = int((seed >> 16) % 9) - 4;
      int r = 242 + noise, g = 238 + noise, b = 228 + noise;
      // The letterhead band covers rows 151..419: red rises from about 40 to 190 across the page
      // while blue falls from about 150 to 70.
      if (y > 150 && y < 420) {
        r = 40 + x * 150 / w + noise;
        g = 70 + noise;
        b = 150 - x * 80 / w + noise;
      } else if (y > 600 && (y % 70) < 34 && x > 200 && x < w - 200 && ((x / 37 + y / 70) % 5) != 0) {
        // Words are 34-pixel text lines every 70 rows below row 600, inside 200-pixel margins,
        // with one 37-pixel block in five left blank as a gap.
        r = g = b = 60 + noise;
      }
      // The clamp keeps each channel in 0..255 before it is narrowed to a byte.
      row[3 * x] = (unsigned char)std::clamp(r, 0, 255);
      row[3 * x + 1] = (unsigned char)std::clamp(g, 0, 255);
      row[3 * x + 2] = (unsigned char)std::clamp(b, 0, 255);
    }
    out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
  }
}

// A faxed letter: black strokes of text rows on white.
void WriteFax(const fs::path& pbm, int w, int h) {
  // P4 packs 8 pixels per byte, high bit first, with 1 as black; each row is padded to whole
  // bytes, so 1728 pixels take 216 bytes.
  std::ofstream out(pbm, std::ios::binary);
  out << "P4\n" << w << " " << h << "\n";
  std::vector<unsigned char> row(std::size_t(w + 7) / 8);
  for (int y = 0; y < h; ++y) {
    std::fill(row.begin(), row.end(), 0);
    // Text rows are the first 22 of every 48 rows below row 150, drawn inside 120-pixel margins.
    const bool text_row = y > 150 && (y % 48) < 22;
    for (int x = 120; x < w - 120 && text_row; ++x) {
      // Every seventh 9-pixel group is left empty as a word gap; elsewhere 2 of every 5 diagonals
      // are set, making the strokes.
      if (((x / 9) % 7) != 0 && ((x + y) % 5) < 2) row[x / 8] |= (unsigned char)(0x80 >> (x % 8));
    }
    out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
  }
}

// The rectangles are passed to the editor's tool as they stand and are parsed again to build
// convert's -draw options.
struct PageCase {
  const char* name;
  fs::path page;
  std::vector<std::string> rects;  // X1,Y1,X2,Y2, corners included
  std::vector<std::string> convert_format;  // options before the output name
  const char* extension;
};

// Deletes the folder on exit only if this program created it; a --work folder is kept. The
// error_code keeps a failed removal from throwing out of the destructor.
struct WorkFolder {
  fs::path path;
  bool owned = false;
  ~WorkFolder() {
    std::error_code ignored;
    if (owned) fs::remove_all(path, ignored);
  }
};

}  // namespace

// Any exception, from parsing, spawning or a failed run, gives exit code 2, kept apart from 1 for
// a page over its limits.
int main(int argc, char** argv) try {
  Options o = Parse(argc, argv);
  WorkFolder work{o.work};
  if (work.path.empty()) {
    // mkdtemp replaces the X's in place, so pattern then holds the new folder's path.
    std::string pattern = (fs::temp_directory_path() / "bench-whiteout-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    work = {pattern, true};
  }
  // Creates a --work folder that does not exist yet; for a folder from mkdtemp it does nothing.
  fs::create_directories(work.path);

  std::printf("making the pages ...\n");
  WriteScan(work.path / "scan.ppm", 2480, 3508);
  // The input pages are made by convert itself: a quality-90 JPEG tagged 300 dpi, and a Group 4
  // TIFF tagged 200 dpi.
  Timed({o.convert.string(), (work.path / "scan.ppm").string(), "-density", "300", "-quality", "90",
         (work.path / "scan.jpg").string()});
  WriteFax(work.path / "fax.pbm", 1728, 2200);
  Timed({o.convert.string(), (work.path / "fax.pbm").string(), "-density", "200", "-compress", "Group4",
         (work.path / "fax.tif").string()});

  const std::vector<PageCase> cases = {
      {"colour JPEG 2480 x 3508", work.path / "scan.jpg",
       {"200,160,2280,420", "300,900,1900,1100", "250,2600,2200,3000"}, {"-quality", "90"}, "jpg"},
      {"Group 4 TIFF 1728 x 2200", work.path / "fax.tif",
       {"100,140,1600,300", "200,700,1500,900", "120,1800,1600,2000"}, {"-type", "bilevel", "-compress", "Group4"},
       "tif"},
  };

  bool ok = true;
  for (const PageCase& c : cases) {
    const fs::path ours_out = work.path / (std::string("ours.") + c.extension);
    const fs::path theirs_out = work.path / (std::string("theirs.") + c.extension);
    // cvnwhite's command line: PAGE OUT, then the rectangles.
    std::vector<std::string> ours = {o.cli.string(), c.page.string(), ours_out.string()};
    ours.insert(ours.end(), c.rects.begin(), c.rects.end());
    std::vector<std::string> theirs = {o.convert.string(), c.page.string(), "-fill", "white"};
    for (const std::string& r : c.rects) {
      int x1, y1, x2, y2;
      // The rectangle strings are the literals above, each holding four integers.
      std::sscanf(r.c_str(), "%d,%d,%d,%d", &x1, &y1, &x2, &y2);
      theirs.push_back("-draw");
      // convert's rectangle takes both corners, matching the tool's corners-included rectangles.
      theirs.push_back("rectangle " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) +
                       "," + std::to_string(y2));
    }
    // The format options come after the drawing and before the output name, so they apply to the
    // written file.
    theirs.insert(theirs.end(), c.convert_format.begin(), c.convert_format.end());
    theirs.push_back(theirs_out.string());

    std::vector<double> ours_wall, ours_cpu, theirs_wall, theirs_cpu;
    long ours_rss = 0, theirs_rss = 0;
    // Warm-up runs are not counted; they also stop the benchmark early if either tool fails on
    // this page.
    Timed(ours);  // warm the caches for both
    Timed(theirs);
    // The tools take turns, so a change in machine load falls on both.
    for (int i = 0; i < o.repetitions; ++i) {
      const RunTime a = Timed(ours);
      const RunTime b = Timed(theirs);
      ours_wall.push_back(a.wall_ms);
      ours_cpu.push_back(a.cpu_ms);
      theirs_wall.push_back(b.wall_ms);
      theirs_cpu.push_back(b.cpu_ms);
      // RSS is the largest seen over all runs, not a median.
      ours_rss = std::max(ours_rss, a.max_rss_kb);
      theirs_rss = std::max(theirs_rss, b.max_rss_kb);
    }
    // One more cvnwhite run, outside the timing, writes its "heap N decoded M" line to a file.
    const fs::path report = work.path / "heap.txt";
    Timed(ours, report);
    long long heap = 0, decoded = 0;
    {
      // The two labels are read into word and discarded. If reading fails, heap and decoded stay
      // 0.
      std::ifstream in(report);
      std::string word;
      in >> word >> heap >> word >> decoded;
    }
    // Below 1 the editor was faster.
    const double ratio = Median(ours_wall) / Median(theirs_wall);
    // A decoded size of 0 leaves memory at 0, so there is no division by zero.
    const double memory = decoded > 0 ? double(heap) / double(decoded) : 0;
    std::printf("\n%s, %d runs each\n", c.name, o.repetitions);
    std::printf("  cvnwhite  %8.1f ms wall %8.1f ms cpu   max RSS %6ld KiB\n", Median(ours_wall), Median(ours_cpu),
                ours_rss);
    std::printf("  convert   %8.1f ms wall %8.1f ms cpu   max RSS %6ld KiB\n", Median(theirs_wall),
                Median(theirs_cpu), theirs_rss);
    std::printf("  time ratio cvnwhite / convert: %.2f (limit %.1f) %s\n", ratio, kTimeLimit,
                ratio <= kTimeLimit ? "ok" : "TOO SLOW");
    std::printf("  peak heap %.1f MiB = %.2f x the decoded page of %.1f MiB (limit %.1f) %s\n", heap / 1048576.0,
                memory, decoded / 1048576.0, kMemoryLimit, memory <= kMemoryLimit ? "ok" : "TOO MUCH");
    // One failing page marks the whole run, but the remaining pages are still measured.
    ok = ok && ratio <= kTimeLimit && memory <= kMemoryLimit;
  }
  // 0 when every page is within both limits, 1 otherwise.
  return ok ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench_whiteout: %s\n", e.what());
  return 2;
}
