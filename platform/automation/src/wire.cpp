/*
 * Turns invoke kinds, values and type information into the words of the socket protocol and back.
 * Values travel as literals from format_literal and are read back with parse_literal using full
 * escapes. type_info_lines builds the answer to "typeinfo", and member_from reads one of its
 * member lines back, checking each enum number against its range. write_all pushes a whole line
 * onto the socket, retrying when interrupted.
 */
#include "wire.h"

#include <sys/socket.h>

#include <cerrno>
#include <limits>
#include <stdexcept>

#include "automation/error.h"
#include "automation/literal.h"

namespace automation::wire {

const char* kind_word(InvokeKind kind) {
    switch (kind) {
    case InvokeKind::Method: return "method";
    case InvokeKind::PropertyGet: return "get";
    case InvokeKind::PropertyPut: return "put";
    }
    // A kind outside the three named ones is sent as "method".
    return "method";
}

InvokeKind kind_of(const std::string& word) {
    if (word == "get") return InvokeKind::PropertyGet;
    if (word == "put") return InvokeKind::PropertyPut;
    if (word == "method") return InvokeKind::Method;
    throw std::invalid_argument("bad invoke kind " + word);
}

std::string literal(const Variant& value) {
    // The check is made after deref, so a reference to an object is refused as well.
    if (value.deref().type() == VarType::Dispatch) throw Error(ErrorCode::TypeMismatch);
    return format_literal(value);
}

std::string quoted(const std::string& text) { return format_literal(Variant(text)); }

int integer(const std::string& word) { return parse_literal(word, Escapes::Full).to_i4(); }
std::string text(const std::string& word) { return parse_literal(word, Escapes::Full).to_string(); }

std::vector<std::string> type_info_lines(const TypeInfo& info) {
    std::vector<std::string> lines{"interface " + quoted(info.name()) + " " + quoted(info.event_interface_name())};
    // Members are written before events, each as: member KIND ID TYPE FLAGS NAME HELP COUNT, then
    // TYPE BYREF NAME for each parameter, with names and help quoted.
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

namespace {

// A number of the line that must lie in [0, last]: a kind, a type, flags or a count that is
// none would be carried on as a value no member has (and flags beyond 31 bits would not read
// back once written).
int in_range(const std::string& word, int last, const char* what) {
    const int value = integer(word);
    if (value < 0 || value > last) throw std::invalid_argument(std::string("bad ") + what + " " + word);
    return value;
}

VarType type_of(const std::string& word) {
    return static_cast<VarType>(in_range(word, static_cast<int>(VarType::Void), "type"));
}

}  // namespace

// Reads the layout type_info_lines writes. There must be exactly 8 + 3*count words, so two
// parameters need 14. Parameter i's type is at 8+3i, its by-ref flag at 9+3i, and its name at
// 10+3i.
MemberInfo member_from(const std::vector<std::string>& w) {
    if (w.size() < 8) throw std::invalid_argument("short member line");
    MemberInfo m;
    m.kind = static_cast<MemberKind>(in_range(w[1], static_cast<int>(MemberKind::Event), "member kind"));
    // The id is the only number read without a range check; any i4 is taken.
    m.id = integer(w[2]);
    m.type = type_of(w[3]);
    m.flags = static_cast<unsigned>(in_range(w[4], std::numeric_limits<int>::max(), "flags"));
    m.name = text(w[5]);
    m.help = text(w[6]);
    const size_t count = static_cast<size_t>(in_range(w[7], std::numeric_limits<int>::max(), "parameter count"));
    if (w.size() != 8 + 3 * count) throw std::invalid_argument("bad member line");
    // Only the exact word "1" marks a parameter as by reference; any other word reads as by value.
    for (size_t i = 0; i < count; ++i) m.params.push_back({text(w[10 + 3 * i]), type_of(w[8 + 3 * i]), w[9 + 3 * i] == "1"});
    return m;
}

bool write_all(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a closed peer return an error here instead of raising SIGPIPE. A send
        // of zero bytes is also treated as failure, so the loop cannot spin without progress.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace automation::wire
