/*
 * Presents a spandsp T.31 fax modem on a pseudo-terminal, so that a program opening device_path()
 * talks AT commands to it as it would to a Class 1 modem. service() reads what the program wrote
 * to the master side and passes it to the AT interpreter. The modem's replies come back through
 * at_tx and are queued and flushed to the master. Its call-control callbacks set dial, answer and
 * hangup requests that the owner polls with the take_* methods and answers with the call-event
 * methods. Line audio flows through tx and rx. The owner and the callbacks share one State through
 * the user pointer given to t31_init.
 */
#include "fax/engine/modem_port.h"

#include "fax/engine/engine_error.h"

// The T.31 state is opened up only to free its receive queue, which t31_free of spandsp 0.0.6
// leaves allocated.
#define SPANDSP_EXPOSE_INTERNAL_STRUCTURES
#include <spandsp.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace fax {

// Reached both from ModemPort and from spandsp callbacks through the raw pointer s_.get(); it
// lives behind a unique_ptr, so that address stays the same for the modem's whole life.
struct ModemPort::State {
    // Opened non-blocking, so reads and writes on it return at once instead of waiting for the
    // program.
    int master = -1;
    int slave = -1; // kept open so the terminal stays when the program closes it
    std::string path;
    t31_state_t* modem = nullptr;
    // Modem output the program has not read yet; each new write is appended behind it, so bytes
    // always leave in the order they were produced.
    std::string pending_output;
    // Set while the modem's own transmit buffer is full; service() stops feeding it the program's
    // bytes until the modem signals room again.
    bool block_input = false;
    // Set by control() and cleared only by the matching take_* call, so a request waits until the
    // owner polls for it.
    std::optional<std::string> dial;
    bool answer = false, hangup = false;

    void write_out(const char* data, std::size_t len) {
        pending_output.append(data, len);
        flush();
    }
    void flush() {
        while (!pending_output.empty()) {
            const ssize_t n = ::write(master, pending_output.data(), pending_output.size());
            if (n <= 0) return; // the program is not reading now; the rest goes later
            pending_output.erase(0, static_cast<std::size_t>(n));
        }
    }

    // The bytes are queued even when the program is not reading, so the full length is always
    // reported as taken.
    static int at_tx(at_state_t*, void* user, const uint8_t* buf, size_t len) {
        static_cast<State*>(user)->write_out(reinterpret_cast<const char*>(buf), len);
        return static_cast<int>(len);
    }
    static int control(t31_state_t*, void* user, int op, const char* num) {
        auto* self = static_cast<State*>(user);
        switch (op) {
        case AT_MODEM_CONTROL_CALL:
            // A call request without a number still shows up, as an empty string.
            self->dial = num ? num : "";
            break;
        case AT_MODEM_CONTROL_ANSWER:
            self->answer = true;
            break;
        case AT_MODEM_CONTROL_HANGUP:
        case AT_MODEM_CONTROL_ONHOOK:
            self->hangup = true;
            break;
        case AT_MODEM_CONTROL_CTS: {
            // The modem's transmit buffer is full (num null) or has room again.
            const char flow = num ? 0x11 : 0x13;
            // XOFF (0x13) when num is null and XON (0x11) otherwise; it goes through the same
            // queue, so it lands in order with the modem's other output.
            self->write_out(&flow, 1);
            self->block_input = num == nullptr;
            break;
        }
        default:
            break;
        }
        return 0;
    }
};

ModemPort::ModemPort() : s_(std::make_unique<State>()) {
    s_->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The error text is taken before close, which can overwrite errno; a master that did open is
    // closed before throwing, so nothing leaks.
    if (s_->master < 0 || ::grantpt(s_->master) != 0 || ::unlockpt(s_->master) != 0) {
        const std::string why = std::strerror(errno);
        if (s_->master >= 0) ::close(s_->master);
        throw EngineError(EngineErrc::FolderUnusable, "No pseudo-terminal for a modem line: " + why);
    }
    char name[128] = {};
    ::ptsname_r(s_->master, name, sizeof name);
    s_->path = name;
    // Made raw so the terminal passes the program's bytes through unchanged, with no echo and no
    // line editing.
    s_->slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (s_->slave >= 0) {
        termios tio{};
        ::tcgetattr(s_->slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(s_->slave, TCSANOW, &tio);
    }
    s_->modem = t31_init(nullptr, &State::at_tx, s_.get(), &State::control, s_.get(), nullptr, nullptr);
    t31_set_transmit_on_idle(s_->modem, 1);
}

ModemPort::~ModemPort() {
    if (s_->modem) {
        // Read before t31_free, because the state that points to it is gone afterwards.
        queue_state_t* leftover = s_->modem->rx_queue;
        t31_free(s_->modem);
        if (leftover) queue_free(leftover);
    }
    if (s_->slave >= 0) ::close(s_->slave);
    if (s_->master >= 0) ::close(s_->master);
}

const std::string& ModemPort::device_path() const { return s_->path; }

void ModemPort::service() {
    // Queued output goes first, so the program sees earlier replies before new input is processed.
    s_->flush();
    char buf[512];
    // t31_at_rx can call control() and set block_input part way through, which stops the loop
    // before the next read.
    while (!s_->block_input) {
        const ssize_t n = ::read(s_->master, buf, sizeof buf);
        // An empty or failed read, such as when nothing is waiting on the non-blocking master,
        // ends the loop.
        if (n <= 0) break;
        t31_at_rx(s_->modem, buf, static_cast<int>(n));
    }
    // Sends the replies that the input just fed in produced.
    s_->flush();
}

std::optional<std::string> ModemPort::take_dial_request() {
    // Moving from the optional leaves it holding an empty string; the reset makes the next call
    // return nullopt instead of a second, empty dial.
    auto dial = std::move(s_->dial);
    s_->dial.reset();
    return dial;
}

// std::exchange returns the flag and clears it, so each answer or hangup request is reported once.
bool ModemPort::take_answer_request() { return std::exchange(s_->answer, false); }
bool ModemPort::take_hangup_request() { return std::exchange(s_->hangup, false); }

void ModemPort::ring() { t31_call_event(s_->modem, AT_CALL_EVENT_ALERTING); }
void ModemPort::far_end_answered() { t31_call_event(s_->modem, AT_CALL_EVENT_CONNECTED); }
void ModemPort::answered_locally() { t31_call_event(s_->modem, AT_CALL_EVENT_ANSWERED); }
void ModemPort::far_end_busy() { t31_call_event(s_->modem, AT_CALL_EVENT_BUSY); }
void ModemPort::far_end_no_answer() { t31_call_event(s_->modem, AT_CALL_EVENT_NO_ANSWER); }
void ModemPort::far_end_hung_up() { t31_call_event(s_->modem, AT_CALL_EVENT_HANGUP); }

int ModemPort::tx(short* samples, int count) { return t31_tx(s_->modem, samples, count); }
void ModemPort::rx(short* samples, int count) { t31_rx(s_->modem, samples, count); }

} // namespace fax
