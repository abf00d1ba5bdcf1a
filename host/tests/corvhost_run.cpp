/*
 * Starts the host binary named by CORVHOST_BIN as a child process with posix_spawn. Its standard
 * input is read from a file holding the given text, and its standard output and error go to files
 * in the work directory. It then waits for the child and reads those files back into a
 * CorvhostRun. The three files have fixed names, so runs that share a work directory overwrite
 * each other's files and must not overlap.
 */
#include "corvhost_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

// The child inherits this process's environment through it.
extern char** environ;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<std::string> CorvhostRun::lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    // getline drops each '\n' but keeps a last line that lacks one; an empty out gives no lines at
    // all.
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

CorvhostRun run_corvhost(const std::vector<std::string>& args, const std::string& input,
                         const std::filesystem::path& work_dir) {
    const auto in_path = work_dir / "stdin.txt";
    const auto out_path = work_dir / "stdout.txt";
    const auto err_path = work_dir / "stderr.txt";
    // Written before the spawn because the child opens this file as its standard input.
    std::ofstream(in_path, std::ios::binary) << input;

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child opens these itself before it starts, so the parent's own descriptors are left
    // alone; O_TRUNC clears output left by an earlier run in the same directory.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, in_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv[0] is the binary's path, followed by the caller's arguments; argv points into these
    // strings, so argv_text must outlive the spawn.
    std::vector<std::string> argv_text{CORVHOST_BIN};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    CorvhostRun run;
    pid_t pid = 0;
    // If the spawn fails, status keeps its default of -1, yet the output files are still read,
    // giving whatever an earlier run left there, or empty text.
    if (posix_spawn(&pid, CORVHOST_BIN, &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A normal exit gives its code; a child killed by signal 11 reads as 128 + 11 = 139.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&files);
    run.out = read_text(out_path);
    run.err = read_text(err_path);
    return run;
}
