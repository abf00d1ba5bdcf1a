// A call between two devices, from its start to its end: the progress each side shows, what the log
// says of it, and the cuts asked of it.
#include "fax_engine_impl.h"

#include "fax/engine/dial_text.h"
#include "fax/engine/modem_commands.h"
#include "fax/engine/time_text.h"

#include <algorithm>

namespace fax {

// Carries one outgoing call from its start to its end. start_call marks the log entry as sending
// and runs the device's init string. It then prepares the pages into a file named by the log id
// and matches the dialled digits against the exchange's lines. An exported target hands the call
// to call_modem_line; otherwise the caller is paired with the answering device in a new
// ActiveCall. look_at_call is run on each call, turning cuts, cancels and fresh FaxCall progress
// into device statuses and stored page counts, and finish_call settles the log from the outcome
// and closes both ports. set_status and changed never call listeners themselves: they queue events
// in events_.
void FaxEngine::Impl::start_call(LogEntry& e, const DeviceInfo& dev, const std::vector<DeviceInfo>& devices,
                                 TimePoint now) {
    e.state = LogState::Sending;
    e.port = dev.port;
    e.pages_done = 0; // the pages of this call, as the other side confirms them
    // The entry is stored as Sending and listeners are told before the modem is touched, so each
    // failure below starts from a saved Sending entry.
    store_.update_log(e, "");
    changed(e.id);
    // The status is rebuilt from an empty DeviceStatus, so speed, remote id and page counts left
    // by an earlier call on this port do not carry over.
    set_status(dev.port, CallStatus::InitializingModem, [&](DeviceStatus& s) {
        s = DeviceStatus{};
        s.log_id = e.id;
        s.destination = e.recipient_name;
        s.number = e.recipient_fax;
        s.pages = e.pages;
    });
    {
        ModemCommandLine modem;
        const ModemReply reply = modem.command(dev.init);
        // A refused init string ends the attempt, and the message quotes the modem's reply, or
        // says "nothing" when the reply had no result text.
        if (!reply.ok)
            return attempt_failed(e, dev.port,
                                  "The init string \"" + dev.init + "\" was answered with " +
                                      (reply.result.empty() ? std::string("nothing") : reply.result),
                                  false);
    }
    // The file is named by the log id, so entry 42 always uses <outgoing>/fax42.tif, whichever
    // attempt it is.
    const std::string send_file = folder_.outgoing_dir() + "/fax" + std::to_string(e.id) + ".tif";
    // The pages are prepared again at call time, with the call's own moment as the date, and the
    // prepared count replaces e.pages, so percentages below use the real page count.
    const PrepareResult prepared = prepare(prepare_request(e, send_file, now));
    if (!prepared.ok) return attempt_failed(e, dev.port, prepared.error, true);
    e.fax_file = send_file;
    e.pages = prepared.pages;

    set_status(dev.port, CallStatus::Dialing, [&](DeviceStatus& s) { s.pages = e.pages; });
    const std::string digits = dialled_digits(e.recipient_fax);
    const ExchangeLine* target = nullptr;
    // Numbers are compared by their dialled digits only, and the loop does not stop at a match:
    // when two lines have the same digits, the last one in lines_ is called.
    for (const ExchangeLine& line : lines_)
        if (dialled_digits(line.number) == digits) target = &line;
    if (!target) return attempt_failed(e, dev.port, "The number " + e.recipient_fax + " is not in service", false);
    // Calling the device's own line, or a line already in any call, counts as Busy.
    if (target->port == dev.port || busy(target->port)) return attempt_failed(e, dev.port, "Busy", false);
    if (auto exported = exported_.find(target->port); exported != exported_.end())
        return call_modem_line(e, dev, *target, exported->second, send_file);
    auto answerer = std::find_if(devices.begin(), devices.end(), [&](auto& d) { return d.port == target->port; });
    // An answer needs a device on the target port, with receive rights, and AutoReceive set to ON;
    // an option that was never set counts as OFF.
    if (answerer == devices.end() || !answerer->can_receive ||
        store_.option("AutoReceive").value_or("OFF") != "ON")
        return attempt_failed(e, dev.port, "No answer", false);

    set_status(answerer->port, CallStatus::Answering, [&](DeviceStatus& s) {
        s = DeviceStatus{};
        s.number = target->number;
    });
    auto call = std::make_unique<ActiveCall>();
    call->log_id = e.id;
    call->tx_port = dev.port;
    call->rx_port = answerer->port;
    call->dialled = e.recipient_fax;
    call->pages = e.pages;
    // Received pages go to a fresh incoming name, kept in the call for finish_reception.
    call->rx_temp = incoming_name();
    CallSetup setup;
    setup.send_file = send_file;
    setup.receive_file = call->rx_temp;
    const ExchangeLine* own = line_on(dev.port);
    // The calling id is the job's station id when given, else the number of the caller's own line,
    // else empty.
    setup.calling_id = !e.station_id.empty() ? e.station_id : own ? own->number : "";
    setup.answering_id = target->number;
    setup.ecm = e.ecm;
    // A cut asked for the answering port wins over one asked for the calling port. Only the
    // request that was used is erased: when both were set, the caller's stays for its next call.
    if (auto it = cut_after_pages_.find(answerer->port); it != cut_after_pages_.end()) {
        setup.cut_after_pages = it->second;
        cut_after_pages_.erase(it);
    } else if (auto it2 = cut_after_pages_.find(dev.port); it2 != cut_after_pages_.end()) {
        setup.cut_after_pages = it2->second;
        cut_after_pages_.erase(it2);
    }
    call->call = std::make_unique<FaxCall>(setup);
    // Saved again because fax_file and the page count changed after preparation.
    store_.update_log(e, "");
    calls_.push_back(std::move(call));
}

bool FaxEngine::Impl::busy(int port) const {
    // A port is busy in any of its three roles, including as an exported modem line.
    return std::any_of(calls_.begin(), calls_.end(), [&](auto& c) {
        return c->tx_port == port || c->rx_port == port || c->modem_port == port;
    });
}

void FaxEngine::Impl::set_status(int port, CallStatus code, const std::function<void(DeviceStatus&)>& fill,
                                 const std::string& text) {
    if (port == 0) return; // a modem line's program has no device status
    // operator[] creates the status for a port that had none yet.
    DeviceStatus& s = statuses_[port];
    if (fill) fill(s);
    s.code = code;
    // An empty text falls back to the standard text for the code.
    s.text = text.empty() ? call_status_text(code) : text;
    // The current fax log id follows the last status that carried a log id.
    if (s.log_id) current_log_id_ = s.log_id;
    const int index = index_of(port);
    // The status is copied into the event now, so a listener sees each step, e.g. PageSent and
    // then SendingPage, even after later calls have overwritten the stored status.
    events_.push_back([index, code, snapshot = s](EngineListener& l) { l.fax_status(index, code, snapshot); });
}

void FaxEngine::Impl::changed(std::int64_t id) {
    events_.push_back([id](EngineListener& l) { l.log_changed(id); });
}

void FaxEngine::Impl::look_at_call(ActiveCall& c) {
    // A cancel is applied first, then any cut reason, so both can reach the call on one look.
    if (c.cancel) c.call->cut("Cancelled");
    if (!c.cut_reason.empty()) c.call->cut(c.cut_reason);
    const CallProgress& p = c.call->progress();
    // The remote ids arrive during negotiation, one side after the other.
    if (p.negotiated) {
        // Refreshed on every look after negotiation, not only the first, so a remote id that
        // arrives later still reaches the status.
        statuses_[c.tx_port].remote_id = plain_station_text(p.id_seen_by_caller);
        statuses_[c.rx_port].remote_id = plain_station_text(p.id_seen_by_answerer);
    }
    // Runs once per call: four statuses are queued in order, Negotiating on both sides, then
    // SendingPage and ReceivingPage.
    if (p.negotiated && !c.negotiated_seen) {
        c.negotiated_seen = true;
        const auto fill_tx = [&](DeviceStatus& s) {
            s.connect_speed = p.bit_rate;
            s.remote_id = plain_station_text(p.id_seen_by_caller);
        };
        set_status(c.tx_port, CallStatus::Negotiating, fill_tx);
        set_status(c.rx_port, CallStatus::Negotiating, [&](DeviceStatus& s) {
            s.connect_speed = p.bit_rate;
            s.remote_id = plain_station_text(p.id_seen_by_answerer);
            s.log_id = c.log_id;
        });
        set_status(c.tx_port, CallStatus::SendingPage, fill_tx);
        set_status(c.rx_port, CallStatus::ReceivingPage);
    }
    if (p.pages_sent > c.pages_sent_seen) {
        c.pages_sent_seen = p.pages_sent;
        // Each page the other side confirmed is in the log at once: an engine that stops
        // (or is killed) in the middle of the call leaves the count of the pages that went.
        if (c.log_id) store_.set_pages_done(c.log_id, p.pages_sent);
        set_status(c.tx_port, CallStatus::PageSent, [&](DeviceStatus& s) {
            s.pages_done = p.pages_sent;
            // E.g. 2 of 3 pages gives 66, since the division truncates; the result is capped at
            // 100, and a call of 0 pages shows 0.
            s.percentage = c.pages ? std::min(100, p.pages_sent * 100 / c.pages) : 0;
        });
        // After the last page the sender stays at PageSent instead of going back to SendingPage.
        if (p.pages_sent < c.pages) set_status(c.tx_port, CallStatus::SendingPage);
    }
    if (p.pages_received > c.pages_received_seen) {
        c.pages_received_seen = p.pages_received;
        // A receiver learns no page count from the sender: only the pages so far.
        set_status(c.rx_port, CallStatus::PageReceived,
                   [&](DeviceStatus& s) { s.pages_done = p.pages_received; });
        set_status(c.rx_port, CallStatus::ReceivingPage);
    }
}

void FaxEngine::Impl::finish_call(ActiveCall& c, bool engine_stopping) {
    const CallOutcome out = c.call->finish();
    const auto now = clock_.now();
    // Integer division truncates: samples worth two and a half seconds give 2.
    const int seconds = static_cast<int>(out.progress.samples / Call::kSampleRate);

    // Only calls with a log id whose entry still exists update the log; a call coming in from a
    // modem line has log id 0.
    if (auto found = c.log_id ? store_.log(c.log_id) : std::nullopt) {
        LogEntry e = *found;
        e.pages_done = out.progress.pages_sent;
        e.duration_seconds = seconds;
        e.remote_id = plain_station_text(out.progress.id_seen_by_caller);
        e.connect_speed = out.progress.bit_rate;
        // Completion is checked first, so a cancel that arrives after the last page still logs
        // Completed, and a cancel is checked before an engine stop.
        if (out.completed) {
            e.state = LogState::Completed;
            e.sent_date = local_time_text(now);
            e.result = "OK";
            store_.update_log(e, "");
            changed(e.id);
            set_status(c.tx_port, CallStatus::FaxSent, [&](DeviceStatus& s) {
                s.pages_done = out.progress.pages_sent;
                s.percentage = 100;
            });
        } else if (c.cancel) {
            e.state = LogState::Failed;
            e.sent_date = local_time_text(now);
            e.result = "Cancelled";
            store_.update_log(e, "");
            changed(e.id);
            set_status(c.tx_port, CallStatus::Cancelled);
        } else if (engine_stopping) {
            // A stop of the engine puts the entry back to Pending, with the current time given to
            // update_log, instead of counting it as a failed attempt.
            e.state = LogState::Pending;
            e.result = "Engine stopped during the call";
            store_.update_log(e, local_time_text(now));
        } else {
            // Port 0 is passed here, and the CallFailed status with the outcome's reason is set on
            // the next line.
            attempt_failed(e, 0, out.reason, false);
            set_status(c.tx_port, CallStatus::CallFailed, {}, out.reason);
        }
        // The deletion comes after the outcome was written, and the removal is announced only when
        // the store really deleted the entry.
        if (c.delete_after && store_.delete_log(c.log_id)) {
            const auto id = c.log_id;
            events_.push_back([id](EngineListener& l) { l.log_removed(id); });
        }
    }
    if (c.rx_port) finish_reception(c, out, now, seconds);
    // Port 0 stands for no device in that role and is skipped. The reset string is sent only when
    // the port still has a device, but PortClosed is set either way.
    for (int port : {c.tx_port, c.rx_port}) {
        if (port == 0) continue;
        const int index = index_of(port);
        if (index >= 0) {
            ModemCommandLine modem;
            modem.command(store_.devices()[index].reset);
        }
        set_status(port, CallStatus::PortClosed);
    }
}

// Only marks the calls; the cut itself happens on the next look_at_call, or in service_modem_lines
// for a call still ringing.
void FaxEngine::Impl::cut_line(int port) {
    std::lock_guard lk(m_);
    for (auto& c : calls_)
        if (c->tx_port == port || c->rx_port == port || c->modem_port == port) c->cut_reason = "Line cut";
}

void FaxEngine::Impl::cut_line_after_pages(int port, int pages) {
    std::lock_guard lk(m_);
    // A later request for the same port replaces the earlier one; it waits until the next call on
    // the port takes it.
    cut_after_pages_[port] = pages;
}

} // namespace fax
