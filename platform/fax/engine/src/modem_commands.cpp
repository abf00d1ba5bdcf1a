#include "fax/engine/modem_commands.h"

// The T.31 state is opened up only to free its receive queue, which t31_free of spandsp 0.0.6
// leaves allocated.
#define SPANDSP_EXPOSE_INTERNAL_STRUCTURES
#include <spandsp.h>

#include <sstream>

namespace fax {

struct ModemCommandLine::State {
    t31_state_t* modem = nullptr;
    std::string output;

    static int at_tx(at_state_t*, void* user, const uint8_t* buf, size_t len) {
        static_cast<State*>(user)->output.append(reinterpret_cast<const char*>(buf), len);
        return static_cast<int>(len);
    }
    // The modem never goes off hook here: dialling and answering happen on the exchange.
    static int control(t31_state_t*, void*, int, const char*) { return 0; }
};

ModemCommandLine::ModemCommandLine() : s_(std::make_unique<State>()) {
    s_->modem = t31_init(nullptr, &State::at_tx, s_.get(), &State::control, s_.get(), nullptr,
                         nullptr);
    command("ATE0"); // no echo: replies hold only what the modem says
}

ModemCommandLine::~ModemCommandLine() {
    if (!s_->modem) return;
    queue_state_t* leftover = s_->modem->rx_queue;
    t31_free(s_->modem);
    if (leftover) queue_free(leftover);
}

ModemReply ModemCommandLine::command(std::string_view line) {
    s_->output.clear();
    std::string text(line);
    text += '\r';
    t31_at_rx(s_->modem, text.data(), static_cast<int>(text.size()));
    ModemReply reply;
    std::istringstream in(s_->output);
    std::string part;
    std::vector<std::string> parts;
    while (std::getline(in, part, '\n')) {
        while (!part.empty() && (part.back() == '\r' || part.back() == ' ')) part.pop_back();
        while (!part.empty() && part.front() == '\r') part.erase(part.begin());
        if (!part.empty()) parts.push_back(part);
    }
    // A reply echoed before ATE0 took effect starts with the command itself.
    if (!parts.empty() && parts.front() == std::string(line)) parts.erase(parts.begin());
    if (!parts.empty() && (parts.back() == "OK" || parts.back() == "ERROR")) {
        reply.result = parts.back();
        parts.pop_back();
    }
    reply.ok = reply.result == "OK";
    reply.lines = std::move(parts);
    return reply;
}

FaxClasses fax_classes_from_reply(const ModemReply& reply) {
    FaxClasses classes;
    if (!reply.ok) return classes;
    for (const std::string& line : reply.lines) {
        std::istringstream in(line);
        std::string item;
        while (std::getline(in, item, ',')) {
            if (item == "1" || item == "1.0") classes.class1 = true;
            if (item == "2") classes.class2 = true;
            if (item == "2.0") classes.class20 = true;
        }
    }
    return classes;
}

} // namespace fax
