// A node process kept running with pipes to its standard input and output: the benchmark sends
// it one line a turn and reads its one-line answer.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench_letters {

class NodeWorker {
public:
    // Starts `node script args...` and waits for its "ready" line; throws std::runtime_error when
    // node cannot be started or says anything else.
    NodeWorker(const std::string& node, const std::vector<std::string>& script_and_args);
    ~NodeWorker();
    NodeWorker(const NodeWorker&) = delete;
    NodeWorker& operator=(const NodeWorker&) = delete;

    // Sends one line and returns the answer line; throws when the worker has gone.
    std::string ask(const std::string& line);

private:
    std::string read_line();

    pid_t pid_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
    std::string pending_;
};

}  // namespace bench_letters
