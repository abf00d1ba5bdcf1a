#include "remote_dispatch.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "automation/error.h"
#include "automation/literal.h"
#include "automation/local_server.h"
#include "wire.h"

namespace automation {
namespace {

[[noreturn]] void unavailable() {
    throw Error(kServerUnavailable, "The remote server machine does not exist or is unavailable");
}

// What a server's answer to an invoke says: the result and the arguments, or its error.
struct Answer {
    std::vector<Variant> values;
    std::optional<Error> error;
};

// Nothing when the line is no answer to an invoke with `count` arguments: other words, or a
// word that is no value (or no error number).
std::optional<Answer> read_answer(const std::string& line, size_t count) {
    try {
        const std::vector<std::string> words = split_words(line);
        Answer answer;
        if (words.size() == 4 && words[0] == "error") {
            answer.error = Error(wire::integer(words[1]), wire::text(words[2]), wire::text(words[3]));
            return answer;
        }
        if (words.size() != 2 + count || words[0] != "ok") return std::nullopt;
        for (size_t i = 1; i < words.size(); ++i) answer.values.push_back(parse_literal(words[i], Escapes::Full));
        return answer;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

RemoteDispatch::~RemoteDispatch() {
    wire::write_all(fd_, "release\n");
    ::close(fd_);
    if (pid_ < 0) return;
    // The server ends once it sees the release; one that hangs is stopped.
    for (int i = 0; i < 250; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) != 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

void RemoteDispatch::load_type_info() {
    std::vector<std::string> words = split_words(request("typeinfo"));
    if (words.size() != 3 || words[0] != "interface") throw std::invalid_argument("no interface");
    info_ = TypeInfo(wire::text(words[1]), wire::text(words[2]));
    while ((words = split_words(read_line())).at(0) != "end") {
        if (words[0] != "member") throw std::invalid_argument("bad type information");
        info_.add(wire::member_from(words));
    }
}

Variant RemoteDispatch::invoke(DispId id, InvokeKind kind, std::span<Variant> args) {
    std::string line = "invoke " + std::to_string(id) + " " + wire::kind_word(kind);
    for (const Variant& a : args) line += " " + wire::literal(a);
    const std::optional<Answer> answer = read_answer(request(line), args.size());
    if (!answer) unavailable();  // a server that answers no answer is as good as gone
    if (answer->error) throw *answer->error;
    const MemberInfo* member = info_.find_member(id);
    for (size_t i = 0; i < args.size(); ++i) {
        if (!member || i >= member->params.size() || !member->params[i].by_ref) continue;
        if (args[i].is_by_ref()) args[i].set_referenced(answer->values[1 + i]);
        else args[i] = answer->values[1 + i];
    }
    return answer->values[0];
}

std::string RemoteDispatch::request(const std::string& line) {
    if (!wire::write_all(fd_, line + "\n")) unavailable();
    return read_line();
}

std::string RemoteDispatch::read_line() {
    for (;;) {
        const size_t newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        char chunk[4096];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) unavailable();
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace automation
