/*
 * Runs node with one pipe to its standard input and one from its standard output. The constructor
 * spawns it and blocks until its first line is "ready"; ask writes a line and reads one back; the
 * destructor sends "quit", closes both pipes and reaps the process. read_line keeps bytes past a
 * newline in pending_ for the next call.
 */
#include "node_worker.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace bench_letters {

NodeWorker::NodeWorker(const std::string& node, const std::vector<std::string>& script_and_args) {
    int in[2], out[2];
    if (pipe(in) != 0) throw std::runtime_error("pipe failed");
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Closed in the child after the dup2 calls, so it keeps only its standard input and output; a
    // kept copy of in[1] would stop node from ever seeing the end of its input.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);

    std::vector<std::string> words = {node};
    words.insert(words.end(), script_and_args.begin(), script_and_args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, node.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends, so a read sees end of file once node exits.
    close(in[0]);
    close(out[1]);
    to_child_ = in[1];
    from_child_ = out[0];
    // posix_spawnp returns the error number itself rather than setting errno.
    if (spawned != 0) {
        pid_ = -1;
        close(to_child_);
        close(from_child_);
        throw std::runtime_error("cannot start " + node + ": " + std::strerror(spawned));
    }
    signal(SIGPIPE, SIG_IGN);  // a worker that dies shows as a failed write, not a dead benchmark
    const std::string first = read_line();
    if (first != "ready") throw std::runtime_error("the docxtemplater worker did not start: " + first);
}

NodeWorker::~NodeWorker() {
    if (pid_ <= 0) return;
    const std::string quit = "quit\n";
    (void)!write(to_child_, quit.data(), quit.size());
    close(to_child_);
    close(from_child_);
    int status = 0;
    waitpid(pid_, &status, 0);
}

std::string NodeWorker::ask(const std::string& line) {
    const std::string text = line + "\n";
    // With SIGPIPE ignored, a write to a dead worker returns -1, which is treated like a short
    // write.
    if (write(to_child_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the docxtemplater worker has gone");
    return read_line();
}

std::string NodeWorker::read_line() {
    for (;;) {
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        char buffer[4096];
        const ssize_t got = read(from_child_, buffer, sizeof buffer);
        // A read cut short by a signal is retried; 0 means end of file, and the partial text goes
        // into the error message.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::runtime_error("the docxtemplater worker ended: " + pending_);
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace bench_letters
