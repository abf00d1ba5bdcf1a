#include "automation/local_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QSocketNotifier>

#include "automation/embedding_channel.h"
#include "automation/error.h"
#include "automation/literal.h"
#include "wire_descriptor.h"

extern char** environ;

namespace automation {
namespace {

// The wire, one line each way:
//   typeinfo                       -> interface "NAME" "EVENTS" / member ... / end
//   invoke ID KIND ARG...          -> ok RESULT ARG... | error NUMBER "TEXT" "SOURCE"
//   release                        (no answer; the server goes away)
// Values are literals; arguments come back so that out arguments reach the caller.
constexpr const char* kFdVariable = "CORVANE_AUTOMATION_FD";
constexpr int kChildFd = 3;

const char* kind_word(InvokeKind kind) {
    switch (kind) {
    case InvokeKind::Method: return "method";
    case InvokeKind::PropertyGet: return "get";
    case InvokeKind::PropertyPut: return "put";
    }
    return "method";
}

InvokeKind kind_of(const std::string& word) {
    if (word == "get") return InvokeKind::PropertyGet;
    if (word == "put") return InvokeKind::PropertyPut;
    if (word == "method") return InvokeKind::Method;
    throw std::invalid_argument("bad invoke kind " + word);
}

std::string literal(const Variant& value) {
    if (value.deref().type() == VarType::Dispatch) throw Error(ErrorCode::TypeMismatch);
    return format_literal(value);
}

std::string quoted(const std::string& text) { return format_literal(Variant(text)); }

int integer(const std::string& word) { return parse_literal(word, Escapes::Full).to_i4(); }
std::string text(const std::string& word) { return parse_literal(word, Escapes::Full).to_string(); }

bool write_all(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::vector<std::string> type_info_lines(const TypeInfo& info) {
    std::vector<std::string> lines{"interface " + quoted(info.name()) + " " + quoted(info.event_interface_name())};
    for (const auto* list : {&info.members(), &info.events()}) {
        for (const MemberInfo& m : *list) {
            std::string line = "member " + std::to_string(static_cast<int>(m.kind)) + " " +
                               std::to_string(m.id) + " " + std::to_string(static_cast<int>(m.type)) +
                               " " + std::to_string(m.flags) + " " + quoted(m.name) + " " +
                               quoted(m.help) + " " + std::to_string(m.params.size());
            for (const ParamInfo& p : m.params)
                line += " " + std::to_string(static_cast<int>(p.type)) + " " + (p.by_ref ? "1" : "0") +
                        " " + quoted(p.name);
            lines.push_back(line);
        }
    }
    lines.push_back("end");
    return lines;
}

MemberInfo member_from(const std::vector<std::string>& w) {
    if (w.size() < 8) throw std::invalid_argument("short member line");
    MemberInfo m;
    m.kind = static_cast<MemberKind>(integer(w[1]));
    m.id = integer(w[2]);
    m.type = static_cast<VarType>(integer(w[3]));
    m.flags = static_cast<unsigned>(integer(w[4]));
    m.name = text(w[5]);
    m.help = text(w[6]);
    const size_t count = static_cast<size_t>(integer(w[7]));
    if (w.size() != 8 + 3 * count) throw std::invalid_argument("bad member line");
    for (size_t i = 0; i < count; ++i)
        m.params.push_back({text(w[10 + 3 * i]), static_cast<VarType>(integer(w[8 + 3 * i])), w[9 + 3 * i] == "1"});
    return m;
}

[[noreturn]] void unavailable() {
    throw Error(kServerUnavailable, "The remote server machine does not exist or is unavailable");
}

// The caller's side: every invoke is a request and its answer.
class RemoteDispatch : public Dispatch {
public:
    RemoteDispatch(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
    ~RemoteDispatch() override {
        write_all(fd_, "release\n");
        ::close(fd_);
        // The server ends once it sees the release; one that hangs is stopped.
        for (int i = 0; i < 250; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) != 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    void load_type_info() {
        std::vector<std::string> words = request("typeinfo");
        if (words.size() != 3 || words[0] != "interface") throw std::invalid_argument("no interface");
        info_ = TypeInfo(text(words[1]), text(words[2]));
        while ((words = split_words(read_line())).at(0) != "end") {
            if (words[0] != "member") throw std::invalid_argument("bad type information");
            info_.add(member_from(words));
        }
    }

    const TypeInfo& type_info() const override { return info_; }

    Variant invoke(DispId id, InvokeKind kind, std::span<Variant> args) override {
        std::string line = "invoke " + std::to_string(id) + " " + kind_word(kind);
        for (const Variant& a : args) line += " " + literal(a);
        const std::vector<std::string> words = request(line);
        if (words.at(0) == "error" && words.size() == 4)
            throw Error(integer(words[1]), text(words[2]), text(words[3]));
        if (words.at(0) != "ok" || words.size() != 2 + args.size()) unavailable();
        const MemberInfo* member = info_.find_member(id);
        for (size_t i = 0; i < args.size(); ++i) {
            if (!member || i >= member->params.size() || !member->params[i].by_ref) continue;
            const Variant answered = parse_literal(words[2 + i], Escapes::Full);
            if (args[i].is_by_ref()) args[i].set_referenced(answered);
            else args[i] = answered;
        }
        return parse_literal(words[1], Escapes::Full);
    }

private:
    std::vector<std::string> request(const std::string& line) {
        if (!write_all(fd_, line + "\n")) unavailable();
        return split_words(read_line());
    }

    std::string read_line() {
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

    pid_t pid_;
    int fd_;
    TypeInfo info_;
    std::string buffer_;
};

[[noreturn]] void cannot_start(const ClassEntry& entry, const std::string& why) {
    throw Error(ErrorCode::CannotCreateObject,
                Error::standard_text(static_cast<int32_t>(ErrorCode::CannotCreateObject)) + " (" +
                    entry.prog_id + "): " + why);
}

}  // namespace

bool LocalServer::started_for_automation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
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
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { read_requests(); });
}

LocalServer::~LocalServer() {
    notifier_.reset();
    ::close(fd_);
}

void LocalServer::read_requests() {
    if (busy_) return;  // a request that runs a nested event loop is answered first
    busy_ = true;
    notifier_->setEnabled(false);
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    bool released = n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
    if (n > 0) pending_.append(chunk, static_cast<size_t>(n));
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
            write_all(fd_, reply);
            return;
        }
        if (words.size() < 3 || words[0] != "invoke") throw Error(ErrorCode::InvalidProcedureCall);
        std::vector<Variant> args;
        for (size_t i = 3; i < words.size(); ++i) args.push_back(parse_literal(words[i], Escapes::Full));
        const Variant result = object_->invoke(integer(words[1]), kind_of(words[2]), args);
        reply = "ok " + literal(result);
        for (const Variant& a : args) reply += " " + literal(a);
    } catch (const Error& e) {
        reply = "error " + std::to_string(e.number()) + " " + quoted(e.description()) + " " + quoted(e.source());
    } catch (const std::exception& e) {
        reply = "error " + std::to_string(static_cast<int>(ErrorCode::AutomationError)) + " " +
                quoted(e.what()) + " \"\"";
    }
    write_all(fd_, reply + "\n");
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
        if (std::strncmp(*e, kFdVariable, std::strlen(kFdVariable)) != 0) environment.emplace_back(*e);
    }
    environment.push_back(std::string(kFdVariable) + "=" + std::to_string(kChildFd));
    if (embedding_end >= 0) {
        std::erase_if(environment, [](const std::string& e) {
            return e.rfind(std::string(kEmbeddingFdVariable) + "=", 0) == 0;
        });
        environment.push_back(std::string(kEmbeddingFdVariable) + "=" + std::to_string(kEmbeddingChildFd));
    }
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
    const int spawned = ::posix_spawn(&pid, program.c_str(), &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    ::close(child_end);
    if (spawned != 0) {
        ::close(ends[0]);
        cannot_start(entry, "cannot start " + program + ": " + std::strerror(spawned));
    }
    auto remote = std::make_shared<RemoteDispatch>(pid, ends[0]);
    try {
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
