/*
 * Runs both ends of a line-based automation link over a Unix socket. In a server process, a
 * LocalServer reads request lines from the inherited descriptor as the Qt event loop reports data.
 * It writes one reply line per invoke, or a block of type-info lines for typeinfo, until the peer
 * sends release or closes. The client side spawns the server program with a socketpair end as
 * descriptor kChildFd, plus a second socket for embedding, and returns a proxy only after the
 * server has answered with its type info.
 */
#include "automation/local_server.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <QSocketNotifier>

#include "automation/embedding_channel.h"
#include "automation/error.h"
#include "automation/literal.h"
#include "remote_dispatch.h"
#include "wire.h"
#include "wire_descriptor.h"

extern char** environ;

namespace automation {
namespace {

constexpr const char* kFdVariable = "CORVANE_AUTOMATION_FD";
constexpr int kChildFd = 3;

using wire::integer;
using wire::kind_of;
using wire::literal;
using wire::quoted;
using wire::type_info_lines;

// The message is the standard CannotCreateObject text, then the prog_id in parentheses, then the
// reason.
[[noreturn]] void cannot_start(const ClassEntry& entry, const std::string& why) {
    throw Error(ErrorCode::CannotCreateObject,
                Error::standard_text(static_cast<int32_t>(ErrorCode::CannotCreateObject)) + " (" +
                    entry.prog_id + "): " + why);
}

}  // namespace

bool LocalServer::started_for_automation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // An argument counts when names_equal matches what follows a leading '/' or '-' to
        // Automation or Embedding; the program name at index 0 is skipped.
        const std::string_view a = argv[i];
        if (a.size() > 1 && (a[0] == '/' || a[0] == '-') &&
            (names_equal(a.substr(1), "Automation") || names_equal(a.substr(1), "Embedding")))
            return true;
    }
    return false;
}

int LocalServer::automation_fd() { return detail::wire_descriptor(kFdVariable); }

LocalServer::LocalServer(std::shared_ptr<Dispatch> object, int fd, std::function<void()> released)
    : object_(std::move(object)), fd_(fd), released_(std::move(released)) {
    if (fd_ < 0) throw std::invalid_argument("no automation descriptor");
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    // The notifier is also the connection's context, so the lambda that captures this goes away
    // with it.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { read_requests(); });
}

LocalServer::~LocalServer() {
    // The notifier goes first, so none is left watching a closed descriptor.
    notifier_.reset();
    ::close(fd_);
}

void LocalServer::read_requests() {
    if (busy_) return;  // a request that runs a nested event loop is answered first
    busy_ = true;
    // Reading pauses while requests are answered, and stays off for good once the object is
    // released.
    notifier_->setEnabled(false);
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    // Zero bytes means the peer closed its end; an error other than EINTR or EAGAIN counts as a
    // release too.
    bool released = n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
    if (n > 0) pending_.append(chunk, static_cast<size_t>(n));
    // Only whole lines are answered: a partial line waits in pending_ for a later read, and lines
    // after release go unanswered.
    for (size_t newline; !released && (newline = pending_.find('\n')) != std::string::npos;) {
        const std::string line = pending_.substr(0, newline);
        pending_.erase(0, newline + 1);
        if (line == "release") released = true;
        else answer(line);
    }
    busy_ = false;
    if (!released) {
        notifier_->setEnabled(true);
        return;
    }
    object_.reset();
    if (released_) released_();
}

void LocalServer::answer(const std::string& request) {
    std::string reply;
    try {
        const std::vector<std::string> words = split_words(request);
        if (words.size() == 1 && words[0] == "typeinfo") {
            for (const std::string& line : type_info_lines(object_->type_info())) reply += line + "\n";
            wire::write_all(fd_, reply);
            return;
        }
        // The request form is invoke ID KIND ARG..., each argument an Escapes::Full literal; the
        // reply repeats every argument after the result, so values written through by-ref
        // parameters reach the caller.
        if (words.size() < 3 || words[0] != "invoke") throw Error(ErrorCode::InvalidProcedureCall);
        std::vector<Variant> args;
        for (size_t i = 3; i < words.size(); ++i) args.push_back(parse_literal(words[i], Escapes::Full));
        const Variant result = object_->invoke(integer(words[1]), kind_of(words[2]), args);
        reply = "ok " + literal(result);
        for (const Variant& a : args) reply += " " + literal(a);
    } catch (const Error& e) {
        reply = "error " + std::to_string(e.number()) + " " + quoted(e.description()) + " " + quoted(e.source());
    } catch (const std::exception& e) {
        // Any other std::exception, a malformed literal included, becomes AutomationError with its
        // what() text and an empty source.
        reply = "error " + std::to_string(static_cast<int>(ErrorCode::AutomationError)) + " " +
                quoted(e.what()) + " \"\"";
    }
    wire::write_all(fd_, reply + "\n");
}

namespace {

// Starts PROGRAM FLAG with the automation socket as descriptor 3 and, when embedding_end is
// given, that socket as descriptor 4; returns the object once it has told its type.
std::shared_ptr<Dispatch> spawn_server(const ClassEntry& entry, const std::string& flag_text, int embedding_end) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) cannot_start(entry, std::strerror(errno));
    // Kept clear of descriptor 3, so that the child's copy is a real duplicate.
    const int child_end = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
    ::close(ends[1]);

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        // Every inherited entry whose text begins with kFdVariable is dropped, so the child sees
        // only the value set below.
        if (std::strncmp(*e, kFdVariable, std::strlen(kFdVariable)) != 0) environment.emplace_back(*e);
    }
    environment.push_back(std::string(kFdVariable) + "=" + std::to_string(kChildFd));
    if (embedding_end >= 0) {
        std::erase_if(environment, [](const std::string& e) {
            return e.rfind(std::string(kEmbeddingFdVariable) + "=", 0) == 0;
        });
        environment.push_back(std::string(kEmbeddingFdVariable) + "=" + std::to_string(kEmbeddingChildFd));
    }
    // envp points into the strings of environment, which must not change until posix_spawn
    // returns.
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = entry.program.string();
    std::string flag = flag_text;
    char* argv[] = {program.data(), flag.data(), nullptr};

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, child_end, kChildFd);
    if (embedding_end >= 0) posix_spawn_file_actions_adddup2(&files, embedding_end, kEmbeddingChildFd);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, hence strerror(spawned).
    const int spawned = ::posix_spawn(&pid, program.c_str(), &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    ::close(child_end);
    if (spawned != 0) {
        ::close(ends[0]);
        cannot_start(entry, "cannot start " + program + ": " + std::strerror(spawned));
    }
    auto remote = std::make_shared<RemoteDispatch>(pid, ends[0]);
    try {
        // The server counts as started only once it answers with its type info.
        remote->load_type_info();
    } catch (const std::exception&) {
        cannot_start(entry, program + " did not answer as an automation server");
    }
    return remote;
}

}  // namespace

std::shared_ptr<Dispatch> start_local_server(const ClassEntry& entry) { return spawn_server(entry, "/Automation", -1); }

EmbeddedServer start_embedded_server(const ClassEntry& entry) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) cannot_start(entry, std::strerror(errno));
    // Kept clear of descriptors 3 and 4, so that the child's copies are real duplicates.
    const int child_end = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
    ::close(ends[1]);
    EmbeddedServer server;
    try {
        // child_end becomes the child's kEmbeddingChildFd; on failure both ends are closed before
        // the error goes on, and on success the caller owns ends[0].
        server.object = spawn_server(entry, "/Embedding", child_end);
    } catch (...) {
        ::close(child_end);
        ::close(ends[0]);
        throw;
    }
    ::close(child_end);
    server.channel_fd = ends[0];
    return server;
}

}  // namespace automation
