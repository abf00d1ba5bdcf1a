// The automation socket between a caller and a local server (the lines of wire.h), over real
// socket pairs. The first byte chooses what the rest is:
//   0: calls a caller makes, one a line ("ID KIND VALUE..."; KIND get, put or method, values as
//      literals), to an object served by a LocalServer on a thread of its own. Each gives over
//      the wire what the same call gives on a twin of the object in this process: the same
//      value or the same error, and the same out arguments. The wire carries every value (an
//      I2 as the I4 of its value: an integer literal reads as I4).
//   1: the bytes a caller writes to a LocalServer; every answer is a line the caller reads.
//   2: the bytes a server answers to a caller (RemoteDispatch): type information that reads
//      holds known member kinds and types and, written again, reads back the same; every invoke
//      then gives a value or raises an automation Error, never another exception.
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch_object.h"
#include "automation/error.h"
#include "automation/literal.h"
#include "automation/local_server.h"
#include "remote_dispatch.h"
#include "wire.h"

namespace {

using automation::Error;
using automation::InvokeKind;
using automation::Variant;
using automation::VarType;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    __builtin_trap();
}

// An object with members of every value type, an out argument and an error of its own.
class Document : public automation::DispatchObject {
public:
    Document() : DispatchObject("_DFuzzDocument", "_DFuzzDocumentEvents") {
        auto& m = members();
        m.property(
            1, "Text", [this] { return text_; }, [this](std::string t) { text_ = std::move(t); });
        m.property(
            2, "Number", [this] { return number_; }, [this](double n) { number_ = n; });
        m.property(
            3, "Small", [this] { return small_; }, [this](int16_t n) { small_ = n; });
        m.property(
            4, "When", [this] { return when_; }, [this](automation::Date d) { when_ = d; });
        m.property(
            5, "Flag", [this] { return flag_; }, [this](bool b) { flag_ = b; });
        m.property(6, "Count", [this] { return count_; });
        m.method(7, "Echo", {"value"}, [](Variant v) { return v; });
        m.method(8, "Concat", {"a", "b"}, [](std::string a, std::string b) { return a + b; });
        m.add_method(9, "Twice", VarType::Void, {{"number", VarType::I4, true}},
                     [](std::span<Variant> args) {
                         args[0].set_referenced(Variant(args[0].to_i4() * 2));
                         return Variant();
                     });
        m.method(10, "Fail", {"text"},
                 [](std::string t) -> int32_t { throw Error(1002, t, "Fuzz.Document.1"); });
        m.add_method(11, "Swap", VarType::Void,
                     {{"a", VarType::Variant, true}, {"b", VarType::Variant, true}},
                     [](std::span<Variant> args) {
                         const Variant a = args[0].deref();
                         args[0].set_referenced(args[1].deref());
                         args[1].set_referenced(a);
                         return Variant();
                     });
        m.add_event(12, "Changed", {{"what", VarType::String}});
    }

private:
    std::string text_;
    double number_ = 0;
    int16_t small_ = 0;
    automation::Date when_{};
    bool flag_ = false;
    int32_t count_ = 3;
};

// A LocalServer serving a Document from an event loop of its own, until its caller lets go.
class ServerThread : public QThread {
public:
    explicit ServerThread(int fd) : fd_(fd) {}

protected:
    void run() override {
        QEventLoop loop;
        {
            automation::LocalServer server(std::make_shared<Document>(), fd_,
                                           [&loop] { loop.quit(); });
            loop.exec();
        }
    }

private:
    int fd_;
};

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

std::string read_to_end(int fd) {
    std::string all;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        all.append(chunk, static_cast<size_t>(n));
    return all;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool same_value(const Variant& a, const Variant& b) {
    const Variant& x = a.deref();
    const Variant& y = b.deref();
    if (x.type() == VarType::R8 && y.type() == VarType::R8 && std::isnan(x.r8_value()))
        return std::isnan(y.r8_value());
    if (x.type() == VarType::I2 || y.type() == VarType::I2)
        return automation::format_literal(x) == automation::format_literal(y);
    return x == y;
}

struct Outcome {
    std::optional<Variant> value;
    std::optional<Error> error;
    std::vector<Variant> args;
};

Outcome call(automation::Dispatch& object, automation::DispId id, InvokeKind kind,
             std::vector<Variant> args) {
    Outcome out;
    try {
        out.value = object.invoke(id, kind, args);
    } catch (const Error& e) {
        out.error = e;
    } catch (const std::exception& e) {
        fail(std::string("an invoke raised another exception: ") + e.what());
    }
    out.args = std::move(args);
    return out;
}

std::string describe(const Outcome& o) {
    if (o.error) return "error " + std::to_string(o.error->number()) + " " + o.error->description();
    return "value " + automation::format_literal(*o.value);
}

// Mode 0: the same calls over the wire and in process.
void calls_over_the_wire(std::string_view input) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    ServerThread server(ends[1]);
    server.start();
    Document twin;
    {
        automation::RemoteDispatch remote(-1, ends[0]);
        remote.load_type_info();
        for (const std::string_view line : lines_of(input)) {
            std::vector<std::string> words;
            try {
                words = automation::split_words(line);
            } catch (const std::invalid_argument&) {
                continue;
            }
            if (words.size() < 2) continue;
            std::vector<Variant> args;
            std::optional<InvokeKind> kind;
            try {
                kind = automation::wire::kind_of(words[1]);
                for (size_t i = 2; i < words.size(); ++i)
                    args.push_back(automation::parse_literal(words[i], automation::Escapes::Full));
            } catch (const std::exception&) {
                continue;
            }
            int32_t id = 0;
            try {
                id = automation::parse_literal(words[0]).to_i4();
            } catch (const std::exception&) {
                continue;
            }
            const Outcome there = call(remote, id, *kind, args);
            const Outcome here = call(twin, id, *kind, args);
            bool same = there.value.has_value() == here.value.has_value() &&
                        there.args.size() == here.args.size();
            if (same && there.value) same = same_value(*there.value, *here.value);
            if (same && there.error)
                same = there.error->number() == here.error->number() &&
                       there.error->description() == here.error->description() &&
                       there.error->source() == here.error->source();
            for (size_t i = 0; same && i < there.args.size(); ++i)
                same = same_value(there.args[i], here.args[i]);
            if (!same)
                fail("over the wire: " + describe(there) + "\nin process: " + describe(here) +
                     "\ncall: " + std::string(line));
        }
    }
    server.wait();
}

// Mode 1: raw requests to a server.
void requests_to_a_server(std::string_view input) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    ServerThread server(ends[1]);
    server.start();
    write_all(ends[0], input);
    ::shutdown(ends[0], SHUT_WR);
    const std::string answers = read_to_end(ends[0]);
    server.wait();
    ::close(ends[0]);
    for (const std::string_view line : lines_of(answers)) {
        std::vector<std::string> words;
        try {
            words = automation::split_words(line);
        } catch (const std::invalid_argument&) {
            fail("an answer that does not split: " + std::string(line));
        }
        if (words.empty()) fail("an empty answer");
        const std::string& w = words[0];
        if (w != "ok" && w != "error" && w != "interface" && w != "member" && w != "end")
            fail("an answer the caller does not know: " + std::string(line));
        for (size_t i = 1; i < words.size(); ++i) {
            try {
                (void)automation::parse_literal(words[i], automation::Escapes::Full);
            } catch (const std::exception&) {
                fail("an answer's word is no value: " + std::string(line));
            }
        }
    }
}

bool same_type_info(const automation::TypeInfo& a, const automation::TypeInfo& b) {
    return automation::wire::type_info_lines(a) == automation::wire::type_info_lines(b) &&
           a.name() == b.name() && a.event_interface_name() == b.event_interface_name();
}

// Mode 2: a server's answers to a caller.
void answers_to_a_caller(std::string_view input) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    write_all(ends[1], input);
    ::shutdown(ends[1], SHUT_WR);
    {
        automation::RemoteDispatch remote(-1, ends[0]);
        try {
            remote.load_type_info();
        } catch (const std::exception&) {
            ::close(ends[1]);
            return;  // no type information: the object is not made (Error 429)
        }
        const automation::TypeInfo& info = remote.type_info();
        for (const auto* list : {&info.members(), &info.events()}) {
            for (const automation::MemberInfo& m : *list) {
                if (std::string_view(automation::kind_name(m.kind)) == "?")
                    fail("an unknown member kind: " + m.name);
                if (std::string_view(automation::type_name(m.type)) == "?")
                    fail("an unknown member type: " + m.name);
                for (const automation::ParamInfo& p : m.params) {
                    if (std::string_view(automation::type_name(p.type)) == "?")
                        fail("an unknown parameter type: " + p.name);
                }
            }
        }
        // Written again as a server writes it, it reads back the same.
        int again[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, again) != 0) std::abort();
        std::string lines;
        for (const std::string& line : automation::wire::type_info_lines(info))
            lines += line + "\n";
        write_all(again[1], lines);
        ::shutdown(again[1], SHUT_WR);
        {
            automation::RemoteDispatch copy(-1, again[0]);
            try {
                copy.load_type_info();
            } catch (const std::exception& e) {
                fail(std::string("type information written again does not read: ") + e.what() +
                     "\n" + lines);
            }
            if (!same_type_info(info, copy.type_info()))
                fail("type information written again reads otherwise:\n" + lines);
        }
        ::close(again[1]);

        // The rest of the answers go to invokes of the members in turn, until the server has gone.
        const std::vector<automation::MemberInfo>& members = info.members();
        for (size_t i = 0; i < 64; ++i) {
            const automation::MemberInfo* m =
                members.empty() ? nullptr : &members[i % members.size()];
            std::vector<Variant> args(m ? m->params.size() : 0, Variant(int32_t{1}));
            const Outcome o =
                call(remote, m ? m->id : 12345,
                     m && m->kind == automation::MemberKind::Property ? InvokeKind::PropertyGet
                                                                      : InvokeKind::Method,
                     args);
            if (o.error && o.error->number() == automation::kServerUnavailable) break;
        }
    }
    ::close(ends[1]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Kept to the end of the process: the server threads' event loops need it.
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: calls_over_the_wire(rest); break;
        case 1: requests_to_a_server(rest); break;
        case 2: answers_to_a_caller(rest); break;
    }
    return 0;
}
