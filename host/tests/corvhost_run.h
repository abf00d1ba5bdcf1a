// Runs corvhost as a real child process: standard input from a text, standard output and
// error into files, and the exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct CorvhostRun {
    int status = -1;  // the exit status, or 128 + signal
    std::string out;
    std::string err;
    std::vector<std::string> lines() const;  // `out` split at line ends
};

CorvhostRun run_corvhost(const std::vector<std::string>& args, const std::string& input,
                         const std::filesystem::path& work_dir);
