// Splitting speed of splitTif beside libtiff's tiffsplit on the same files. Both run as
// processes, started and timed the same way, taking turns so that neither gains from the
// other's warm caches; the figure is the median of the repetitions.
//
//   bench_split [--repetitions N] [--work DIR] [--cli PATH] [--tiffsplit PATH]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_documents.h"

// The process environment, passed unchanged to each spawned tool.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The largest splitTif-to-tiffsplit wall-time ratio accepted. Any document above it makes main
// return 3.
constexpr double ratio_limit = 0.7;

struct Options {
  // These are defaults. parse sets cli and tiffsplit before reading the arguments, so values given
  // on the command line override them.
  int repetitions = 15;
  fs::path work;
  fs::path cli;
  fs::path tiffsplit;
};

// Checks each colon-separated directory of PATH, or /usr/bin:/bin when PATH is unset, for an
// executable file. Returns the first match, or an empty path if none is found. The loop runs one
// step past the last colon, so a trailing empty entry is tried as well.
fs::path find_in_path(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

Options parse(int argc, char** argv) {
  Options options;
  // The default CLI is the bench_split_cli beside this executable, found through /proc/self/exe,
  // which Linux provides.
  options.cli = fs::read_symlink("/proc/self/exe").parent_path() / "bench_split_cli";
  options.tiffsplit = find_in_path("tiffsplit");
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every option takes a value, so a flag left alone at the end is an error.
    if (i + 1 >= argc) throw std::runtime_error("missing value after " + arg);
    const char* value = argv[++i];
    if (arg == "--repetitions") {
      // At least one repetition is run. atoi returns 0 for text that is not a number, which then
      // becomes 1.
      options.repetitions = std::max(1, std::atoi(value));
    } else if (arg == "--work") {
      options.work = value;
    } else if (arg == "--cli") {
      options.cli = value;
    } else if (arg == "--tiffsplit") {
      options.tiffsplit = value;
    } else {
      throw std::runtime_error("unknown option " + arg);
    }
  }
  // Both tools are checked here, so a missing one fails before any document is drawn.
  if (options.tiffsplit.empty()) throw std::runtime_error("tiffsplit not found (libtiff-tools)");
  if (access(options.cli.c_str(), X_OK) != 0) {
    throw std::runtime_error("bench_split_cli not found at " + options.cli.string());
  }
  return options;
}

struct RunTime {
  double wall_ms;
  double cpu_ms;  // user and system time of the process: less swayed by a busy machine
};

double milliseconds(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// Runs a program to its end and returns its times.
RunTime timed_run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The tools' stdout goes to /dev/null so their printing does not affect the timing. stderr is
  // kept, so failures still show.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  // The wall time covers starting the process, its run and reaping it.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // posix_spawn does not search PATH, so command[0] must be a path to the program.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  int status = 0;
  rusage usage{};
  // wait4 reaps the child and reports the child's own resource use, not this process's.
  if (spawned == 0) wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  // The file actions are released before either throw below.
  posix_spawn_file_actions_destroy(&actions);

  if (spawned != 0) throw std::runtime_error("cannot start " + command[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // In both tools' commands, command[1] is the input file.
    throw std::runtime_error(command[0] + " failed on " + command[1]);
  }
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

// Takes its copy by value so it can sort it. For example, 9, 1, 3, 2 sorts to 1, 2, 3, 9 and gives
// (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Tool {
  const char* name;
  // Builds the argument list. Both tools get the input file and the output prefix out/p.
  std::vector<std::string> (*command)(const Options&, const fs::path& input, const fs::path& out);
};

// The order matters: index 0 is splitTif and index 1 is tiffsplit, matching Figures and the arrays
// in measure.
const Tool tools[] = {
    {"splitTif",
     [](const Options& o, const fs::path& input, const fs::path& out) {
       return std::vector<std::string>{o.cli.string(), input.string(), (out / "p").string()};
     }},
    {"tiffsplit",
     [](const Options& o, const fs::path& input, const fs::path& out) {
       return std::vector<std::string>{o.tiffsplit.string(), input.string(), (out / "p").string()};
     }},
};

// Removes the work folder the benchmark made for itself, however the run ends.
struct WorkFolder {
  fs::path path;
  // Removes the path only if it was set, and main sets it only for a folder made by mkdtemp. A
  // folder passed with --work is therefore left in place. Errors during removal are ignored.
  ~WorkFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

struct Figures {
  RunTime split_tif;  // medians
  RunTime tiffsplit;
};

Figures measure(const Options& options, const fs::path& input, int pages) {
  const fs::path out = options.work / "pages";
  // Samples are indexed by tool, in the order of tools.
  std::vector<double> wall[2];
  std::vector<double> cpu[2];
  // Runs repetitions + 1 rounds. With the default 15, each tool runs 16 times and 15 samples are
  // kept.
  for (int round = 0; round <= options.repetitions; ++round) {  // round 0 warms the caches
    for (int t = 0; t < 2; ++t) {
      // Even rounds run splitTif first and odd rounds run tiffsplit first, so neither tool always
      // follows the other.
      const int which = (round % 2 == 0) ? t : 1 - t;
      // Each run gets a fresh, empty folder, so the count below sees only that run's files.
      fs::remove_all(out);
      fs::create_directory(out);
      const RunTime time = timed_run(tools[which].command(options, input, out));
      const auto written = std::distance(fs::directory_iterator(out), fs::directory_iterator());
      // Each page must produce exactly one output file. Otherwise a run that did the wrong work
      // would still be timed.
      if (written != pages) {
        throw std::runtime_error(std::string(tools[which].name) + " wrote " +
                                 std::to_string(written) + " files for " + std::to_string(pages) +
                                 " pages");
      }
      if (round > 0) {
        wall[which].push_back(time.wall_ms);
        cpu[which].push_back(time.cpu_ms);
      }
    }
  }
  fs::remove_all(out);
  // The medians are returned per tool, in the order of tools.
  return {{median(wall[0]), median(cpu[0])}, {median(wall[1]), median(cpu[1])}};
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options options = parse(argc, argv);
    WorkFolder own_work;
    if (options.work.empty()) {
      std::string pattern = (fs::temp_directory_path() / "bench_split_XXXXXX").string();
      // mkdtemp replaces the XXXXXX in place and creates the folder, so pattern then holds the
      // real path.
      if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a work folder");
      options.work = own_work.path = pattern;
    }
    // Creates a --work folder that does not exist yet. It has no effect on a folder just made.
    fs::create_directories(options.work);

    struct Document {
      const char* title;
      const char* file;
      int pages;
      void (*write)(const std::string&, int);
    } documents[] = {
        {"bilevel G4 1728x2200", "fax.tif", 500, bench_split::write_fax_document},
        {"colour LZW 850x1100", "colour.tif", 50, bench_split::write_colour_document},
    };

    std::printf("splitTif (%s) vs tiffsplit (%s), medians of %d runs each\n", options.cli.c_str(),
                options.tiffsplit.c_str(), options.repetitions);
    std::printf("%-22s %5s %6s | %10s %10s %6s | %10s %10s %6s\n", "document", "pages", "MB",
                "splitTif", "tiffsplit", "ratio", "cpu split", "tiffsplit", "ratio");
    bool within = true;
    for (const Document& d : documents) {
      const fs::path input = options.work / d.file;
      d.write(input.string(), d.pages);
      const Figures f = measure(options, input, d.pages);
      // Only the wall-time ratio decides the result. The CPU ratio is printed for reference.
      const double ratio = f.split_tif.wall_ms / f.tiffsplit.wall_ms;
      within = within && ratio <= ratio_limit;
      std::printf("%-22s %5d %6.1f | %7.1f ms %7.1f ms %6.3f | %7.1f ms %7.1f ms %6.3f%s\n",
                  d.title, d.pages, static_cast<double>(fs::file_size(input)) / 1e6,
                  f.split_tif.wall_ms, f.tiffsplit.wall_ms, ratio, f.split_tif.cpu_ms,
                  f.tiffsplit.cpu_ms, f.split_tif.cpu_ms / f.tiffsplit.cpu_ms,
                  ratio <= ratio_limit ? "" : "  (above 0.7)");
      // Flushes after each document so its line shows while the next document is drawn and
      // measured.
      std::fflush(stdout);
      // The input is deleted after measuring, so the work folder never holds more than one
      // document.
      fs::remove(input);
    }
    // Returns 0 when every document is within the limit, 3 if any is above it, and 1 on any error.
    return within ? 0 : 3;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_split: %s\n", error.what());
    return 1;
  }
}
