// Lines exported as Class 1 modems on pseudo-terminals: a device calling the program on one, and
// the program dialling a device.
#include "fax_engine_impl.h"

#include "fax/engine/dial_text.h"

namespace fax {

namespace {

// A program on a modem line rings this often, and a call to it that is not answered this long
// fails with "No answer".
constexpr auto kRingEvery = std::chrono::seconds(5);
constexpr auto kRingFor = std::chrono::seconds(60);
constexpr auto kHangupGrace = std::chrono::seconds(3);

} // namespace

std::string FaxEngine::Impl::export_line(int port) {
    std::lock_guard lk(m_);
    check_free_line(port);
    auto& line = exported_[port];
    if (!line.port) line.port = std::make_unique<ModemPort>();
    cv_.notify_all();
    return line.port->device_path();
}

// A device calls a program on a modem line: it rings until the program answers.
void FaxEngine::Impl::call_modem_line(LogEntry& e, const DeviceInfo& dev, const ExchangeLine& target,
                                      ExportedLine& line, const std::string& send_file) {
    auto call = std::make_unique<ActiveCall>();
    call->log_id = e.id;
    call->tx_port = dev.port;
    call->modem_port = target.port;
    call->dialled = e.recipient_fax;
    call->pages = e.pages;
    CallSetup& setup = call->ringing_setup;
    setup.send_file = send_file;
    const ExchangeLine* own = line_on(dev.port);
    setup.calling_id = !e.station_id.empty() ? e.station_id : own ? own->number : "";
    setup.ecm = e.ecm;
    call->ring_started = std::chrono::steady_clock::now();
    if (line.answer_waiting) {
        line.answer_waiting = false;
        call->call = std::make_unique<ModemCall>(*line.port, true, setup);
        line.port->answered_locally();
    } else {
        line.port->ring();
        call->last_ring = call->ring_started;
    }
    store_.update_log(e, "");
    calls_.push_back(std::move(call));
}

// What the programs on modem lines did: dial, answer, hang up.
void FaxEngine::Impl::service_modem_lines() {
    const auto now = std::chrono::steady_clock::now();
    for (auto& [port, line] : exported_) {
        line.port->service();
        ActiveCall* current = nullptr;
        for (auto& c : calls_)
            if (c->modem_port == port) current = c.get();
        if (line.port->take_hangup_request()) {
            line.answer_waiting = false;
            // A program hangs up right after its last frame; the device's endpoint still
            // has to hear the end of the call before its T.30 session is over.
            if (current && current->call && !current->hangup_deadline)
                current->hangup_deadline = now + kHangupGrace;
        }
        if (line.port->take_answer_request()) {
            if (current && !current->call) {
                current->call = std::make_unique<ModemCall>(*line.port, true, current->ringing_setup);
                line.port->answered_locally();
            } else if (!current) {
                line.answer_waiting = true;
            }
        }
        if (current && current->hangup_deadline && now > *current->hangup_deadline)
            current->cut_reason = "The modem line hung up";
        if (current && !current->call) {
            if (now - current->ring_started > kRingFor) {
                current->cut_reason = "No answer";
            } else if (now - current->last_ring >= kRingEvery) {
                current->last_ring = now;
                line.port->ring();
            }
        }
        if (auto number = line.port->take_dial_request()) answer_modem_call(port, line, *number);
    }
    // A ringing call that was given up ends here; it never had audio.
    for (auto it = calls_.begin(); it != calls_.end();) {
        ActiveCall& c = **it;
        if (!c.call && !c.cut_reason.empty()) {
            if (auto e = store_.log(c.log_id)) attempt_failed(*e, c.tx_port, c.cut_reason, false);
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
}

// A program on modem line `port` dialled `number`: a device on that number answers.
void FaxEngine::Impl::answer_modem_call(int port, ExportedLine& line, const std::string& number) {
    const std::string digits = dialled_digits(number);
    const ExchangeLine* target = nullptr;
    for (const ExchangeLine& l : lines_)
        if (dialled_digits(l.number) == digits) target = &l;
    if (!target || target->port == port || busy(target->port)) return line.port->far_end_busy();
    const auto devices = store_.devices();
    auto answerer = std::find_if(devices.begin(), devices.end(), [&](auto& d) { return d.port == target->port; });
    if (answerer == devices.end() || !answerer->can_receive ||
        store_.option("AutoReceive").value_or("OFF") != "ON")
        return line.port->far_end_no_answer();
    set_status(answerer->port, CallStatus::Answering, [&](DeviceStatus& s) {
        s = DeviceStatus{};
        s.number = target->number;
    });
    auto call = std::make_unique<ActiveCall>();
    call->rx_port = answerer->port;
    call->modem_port = port;
    call->dialled = number;
    call->rx_temp = incoming_name();
    CallSetup setup;
    setup.receive_file = call->rx_temp;
    setup.answering_id = target->number;
    call->call = std::make_unique<ModemCall>(*line.port, false, setup);
    line.port->far_end_answered();
    calls_.push_back(std::move(call));
}

} // namespace fax
