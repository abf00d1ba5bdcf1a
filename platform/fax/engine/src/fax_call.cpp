/*
 * Runs fax calls on spandsp fax endpoints. FaxCall connects a sending endpoint and a receiving
 * endpoint to each other in memory, while ModemCall connects one endpoint to a ModemPort that
 * carries the audio of a modem line's program. Both are used the same way: build the call from a
 * CallSetup, call step() until active() turns false (cut() may end it early), then finish() once
 * to get the CallOutcome. The T.30 phase B, D and E handlers write into the hidden state struct.
 * That state holds the page counts and idents, the sample clock used to detect a stall, and each
 * side's completion code.
 */
#include "fax/engine/fax_call.h"

#include "fax/engine/modem_port.h"

#include <spandsp.h>

#include <cstring>

namespace fax {

namespace {
// The constructors offer this set only when ECM is on, because T.6 coding requires error
// correction mode.
constexpr int kAllCompressions =
    T30_SUPPORT_T4_1D_COMPRESSION | T30_SUPPORT_T4_2D_COMPRESSION | T30_SUPPORT_T6_COMPRESSION;

// The reason a call is hung up for making no progress.
std::string no_progress_reason(int seconds) {
    // For example, 300 gives "No page ended in 5 minutes of the call" and 90 gives "No page ended
    // in 90 seconds of the call".
    return "No page ended in " + (seconds % 60 == 0 ? std::to_string(seconds / 60) + " minutes"
                                                     : std::to_string(seconds) + " seconds") +
           " of the call";
}

// The phase handlers reset progress_samples, so this counts the samples since the last negotiation
// or page end. With a limit of 0 it holds on the first block.
bool stalled(const CallProgress& p, long longest_samples) {
    return p.samples - p.progress_samples >= longest_samples;
}
} // namespace

// The spandsp handlers get a pointer to this struct as user data. It lives behind a unique_ptr so
// that its address stays fixed even if the FaxCall itself is moved.
struct FaxCall::Endpoints {
    fax_state_t* caller = nullptr;
    fax_state_t* answerer = nullptr;
    CallProgress progress;
    // 0 means the call is never cut for its page count.
    int cut_after_pages = 0;
    long longest_page_samples = 0;
    int longest_page_seconds = 0;
    bool cut = false;
    std::string cut_reason;
    bool caller_done = false, answerer_done = false;
    // Each code stays -1 until that side's phase E reports. finish() uses a value of 0 or more to
    // tell that a code was reported.
    int caller_code = -1, answerer_code = -1;
    bool finished = false;

    // The handlers compare against these pointers to tell which side called them.
    t30_state_t* t30_caller() { return fax_get_t30_state(caller); }
    t30_state_t* t30_answerer() { return fax_get_t30_state(answerer); }

    // Negotiation has finished. Only the caller is the sending side, so only its statistics give
    // pages_in_file.
    static int phase_b(t30_state_t* s, void* user, int) {
        auto* self = static_cast<Endpoints*>(user);
        t30_stats_t stats;
        t30_get_transfer_statistics(s, &stats);
        self->progress.progress_samples = self->progress.samples;
        self->progress.negotiated = true;
        self->progress.bit_rate = stats.bit_rate;
        if (s == self->t30_caller()) {
            self->progress.pages_in_file = stats.pages_in_file;
            if (const char* id = t30_get_rx_ident(s)) self->progress.id_seen_by_caller = id;
        } else if (const char* id = t30_get_rx_ident(s)) {
            self->progress.id_seen_by_answerer = id;
        }
        return T30_ERR_OK;
    }
    // A page has ended on one side. The caller adds to pages_sent and the answerer adds to
    // pages_received.
    static int phase_d(t30_state_t* s, void* user, int) {
        auto* self = static_cast<Endpoints*>(user);
        t30_stats_t stats;
        t30_get_transfer_statistics(s, &stats);
        self->progress.progress_samples = self->progress.samples;
        self->progress.bit_rate = stats.bit_rate;
        if (s == self->t30_caller())
            self->progress.pages_sent = stats.pages_tx;
        else
            self->progress.pages_received = stats.pages_rx;
        return T30_ERR_OK;
    }
    // This side's call has ended, with its completion code. Because active() waits for both sides,
    // the first side to end keeps exchanging audio until the other side also finishes.
    static void phase_e(t30_state_t* s, void* user, int code) {
        auto* self = static_cast<Endpoints*>(user);
        t30_stats_t stats;
        t30_get_transfer_statistics(s, &stats);
        self->progress.progress_samples = self->progress.samples;
        if (s == self->t30_caller()) {
            self->caller_done = true;
            self->caller_code = code;
            self->progress.pages_sent = stats.pages_tx;
        } else {
            self->answerer_done = true;
            self->answerer_code = code;
            self->progress.pages_received = stats.pages_rx;
        }
    }
};

// The caller endpoint starts in calling mode (1) and the answerer in answering mode (0). Both
// sides get the same ECM setting and handlers.
FaxCall::FaxCall(const CallSetup& setup) : e_(std::make_unique<Endpoints>()) {
    e_->caller = fax_init(nullptr, 1);
    e_->answerer = fax_init(nullptr, 0);
    e_->cut_after_pages = setup.cut_after_pages;
    // The cast to long before multiplying keeps the sample limit of a long timeout from
    // overflowing an int.
    e_->longest_page_samples = static_cast<long>(setup.longest_page_seconds) * kSampleRate;
    e_->longest_page_seconds = setup.longest_page_seconds;
    for (fax_state_t* side : {e_->caller, e_->answerer}) {
        t30_state_t* t30 = fax_get_t30_state(side);
        // Each endpoint keeps sending silence when it has nothing to send, so both directions keep
        // flowing.
        fax_set_transmit_on_idle(side, 1);
        t30_set_ecm_capability(t30, setup.ecm ? 1 : 0);
        if (setup.ecm) t30_set_supported_compressions(t30, kAllCompressions);
        t30_set_phase_b_handler(t30, &Endpoints::phase_b, e_.get());
        t30_set_phase_d_handler(t30, &Endpoints::phase_d, e_.get());
        t30_set_phase_e_handler(t30, &Endpoints::phase_e, e_.get());
    }
    // Each ident is cut to 20 characters, the most a T.30 identity field holds.
    t30_set_tx_ident(e_->t30_caller(), setup.calling_id.substr(0, 20).c_str());
    t30_set_tx_ident(e_->t30_answerer(), setup.answering_id.substr(0, 20).c_str());
    // The -1 arguments leave the page range open, so the caller sends the whole file and the
    // answerer accepts any number of pages.
    t30_set_tx_file(e_->t30_caller(), setup.send_file.c_str(), -1, -1);
    t30_set_rx_file(e_->t30_answerer(), setup.receive_file.c_str(), -1);
}

// If finish() was never called, the endpoints are freed here and the outcome is dropped.
FaxCall::~FaxCall() {
    if (!e_->finished) finish();
}

bool FaxCall::active() const {
    return !e_->finished && !e_->cut && !(e_->caller_done && e_->answerer_done);
}

// Each block, both endpoints produce their audio first, and then each one hears the other's.
// Output that comes up short is padded with zeros (silence); n samples take n×2 bytes. The loop
// stops early once the call ends and returns whether it is still active. For example,
// cut_after_pages 2 cuts the call at the end of the block in which the second received page ended.
bool FaxCall::step(int blocks) {
    int16_t to_answerer[kSamplesPerBlock];
    int16_t to_caller[kSamplesPerBlock];
    for (int i = 0; i < blocks && active(); ++i) {
        int n = fax_tx(e_->caller, to_answerer, kSamplesPerBlock);
        if (n < kSamplesPerBlock) std::memset(to_answerer + n, 0, (kSamplesPerBlock - n) * 2);
        n = fax_tx(e_->answerer, to_caller, kSamplesPerBlock);
        if (n < kSamplesPerBlock) std::memset(to_caller + n, 0, (kSamplesPerBlock - n) * 2);
        fax_rx(e_->answerer, to_answerer, kSamplesPerBlock);
        fax_rx(e_->caller, to_caller, kSamplesPerBlock);
        e_->progress.samples += kSamplesPerBlock;
        if (e_->cut_after_pages > 0 && e_->progress.pages_received >= e_->cut_after_pages)
            cut("Line cut after " + std::to_string(e_->progress.pages_received) + " pages");
        else if (stalled(e_->progress, e_->longest_page_samples))
            cut(no_progress_reason(e_->longest_page_seconds));
    }
    return active();
}

// This only marks the call. The first reason given is kept, and a call that has already finished
// is not touched.
void FaxCall::cut(const std::string& reason) {
    if (e_->cut || e_->finished) return;
    e_->cut = true;
    e_->cut_reason = reason;
}

const CallProgress& FaxCall::progress() const { return e_->progress; }

// A second call returns a default outcome. The reason is chosen in this order: the cut reason,
// then the caller's failure code, then the answerer's code, then "Call ended". For example, if the
// caller reports OK and the answerer reports an error, the reason is the answerer's error text.
CallOutcome FaxCall::finish() {
    CallOutcome outcome;
    if (e_->finished) return outcome;
    e_->finished = true;
    outcome.cut = e_->cut;
    outcome.progress = e_->progress;
    outcome.result_code = e_->caller_code;
    outcome.completed = !e_->cut && e_->caller_code == T30_ERR_OK && e_->answerer_code == T30_ERR_OK;
    if (outcome.completed)
        outcome.reason = "OK";
    else if (e_->cut)
        outcome.reason = e_->cut_reason;
    else if (e_->caller_code != T30_ERR_OK && e_->caller_code >= 0)
        outcome.reason = t30_completion_code_to_str(e_->caller_code);
    else if (e_->answerer_code >= 0)
        outcome.reason = t30_completion_code_to_str(e_->answerer_code);
    else
        outcome.reason = "Call ended";
    // Releasing the endpoints closes the files; the answerer's keeps its completed pages.
    fax_free(e_->caller);
    fax_free(e_->answerer);
    e_->caller = e_->answerer = nullptr;
    return outcome;
}

} // namespace fax

namespace fax {

// A single spandsp endpoint that faces the program on a modem line. device_calls decides whether
// the device sends send_file as the caller or receives into receive_file as the answerer.
struct ModemCall::Endpoint {
    ModemPort* port = nullptr;
    bool device_calls = true;
    fax_state_t* fax = nullptr;
    CallProgress progress;
    bool done = false, cut = false, finished = false;
    int code = -1;
    long longest_page_samples = 0;
    int longest_page_seconds = 0;
    std::string cut_reason;

    // The far ident is stored in the caller's or the answerer's slot depending on the direction. A
    // null ident becomes empty text.
    static int phase_b(t30_state_t* s, void* user, int) {
        auto* self = static_cast<Endpoint*>(user);
        t30_stats_t stats;
        t30_get_transfer_statistics(s, &stats);
        self->progress.progress_samples = self->progress.samples;
        self->progress.negotiated = true;
        self->progress.bit_rate = stats.bit_rate;
        self->progress.pages_in_file = stats.pages_in_file;
        const char* id = t30_get_rx_ident(s);
        (self->device_calls ? self->progress.id_seen_by_caller : self->progress.id_seen_by_answerer) = id ? id : "";
        return T30_ERR_OK;
    }
    // There is only one endpoint here, so both page counters come from its statistics.
    static int phase_d(t30_state_t* s, void* user, int) {
        auto* self = static_cast<Endpoint*>(user);
        t30_stats_t stats;
        t30_get_transfer_statistics(s, &stats);
        self->progress.progress_samples = self->progress.samples;
        self->progress.pages_sent = stats.pages_tx;
        self->progress.pages_received = stats.pages_rx;
        return T30_ERR_OK;
    }
    // With only one endpoint, its phase E alone ends the call.
    static void phase_e(t30_state_t* s, void* user, int code) {
        auto* self = static_cast<Endpoint*>(user);
        t30_stats_t stats;
        t30_get_transfer_statistics(s, &stats);
        self->progress.progress_samples = self->progress.samples;
        self->progress.pages_sent = stats.pages_tx;
        self->progress.pages_received = stats.pages_rx;
        self->done = true;
        self->code = code;
    }
};

ModemCall::ModemCall(ModemPort& port, bool device_calls, const CallSetup& setup) : e_(std::make_unique<Endpoint>()) {
    e_->port = &port;
    e_->device_calls = device_calls;
    e_->longest_page_samples = static_cast<long>(setup.longest_page_seconds) * kSampleRate;
    e_->longest_page_seconds = setup.longest_page_seconds;
    // Starts in calling mode when the device places the call. The ident comes from calling_id or
    // answering_id to match that direction.
    e_->fax = fax_init(nullptr, device_calls ? 1 : 0);
    t30_state_t* t30 = fax_get_t30_state(e_->fax);
    fax_set_transmit_on_idle(e_->fax, 1);
    t30_set_ecm_capability(t30, setup.ecm ? 1 : 0);
    if (setup.ecm) t30_set_supported_compressions(t30, kAllCompressions);
    t30_set_phase_b_handler(t30, &Endpoint::phase_b, e_.get());
    t30_set_phase_d_handler(t30, &Endpoint::phase_d, e_.get());
    t30_set_phase_e_handler(t30, &Endpoint::phase_e, e_.get());
    t30_set_tx_ident(t30, (device_calls ? setup.calling_id : setup.answering_id).substr(0, 20).c_str());
    if (device_calls)
        t30_set_tx_file(t30, setup.send_file.c_str(), -1, -1);
    else
        t30_set_rx_file(t30, setup.receive_file.c_str(), -1);
}

ModemCall::~ModemCall() {
    if (!e_->finished) finish();
}

bool ModemCall::active() const { return !e_->finished && !e_->cut && !e_->done; }

// Each block, the device endpoint's audio goes to port->rx, and the modem program's audio from
// port->tx goes to fax_rx. A ModemCall is cut only for a stall, never for a page count.
bool ModemCall::step(int blocks) {
    int16_t from_device[kSamplesPerBlock];
    int16_t from_modem[kSamplesPerBlock];
    for (int i = 0; i < blocks && active(); ++i) {
        int n = fax_tx(e_->fax, from_device, kSamplesPerBlock);
        if (n < kSamplesPerBlock) std::memset(from_device + n, 0, (kSamplesPerBlock - n) * 2);
        n = e_->port->tx(from_modem, kSamplesPerBlock);
        if (n < kSamplesPerBlock) std::memset(from_modem + n, 0, (kSamplesPerBlock - n) * 2);
        e_->port->rx(from_device, kSamplesPerBlock);
        fax_rx(e_->fax, from_modem, kSamplesPerBlock);
        e_->progress.samples += kSamplesPerBlock;
        if (stalled(e_->progress, e_->longest_page_samples)) cut(no_progress_reason(e_->longest_page_seconds));
    }
    return active();
}

void ModemCall::cut(const std::string& reason) {
    if (e_->cut || e_->finished) return;
    e_->cut = true;
    e_->cut_reason = reason;
}

const CallProgress& ModemCall::progress() const { return e_->progress; }

// result_code and completed come from this single endpoint's code. After the endpoint is freed,
// the port is told the far end hung up.
CallOutcome ModemCall::finish() {
    CallOutcome outcome;
    if (e_->finished) return outcome;
    e_->finished = true;
    outcome.cut = e_->cut;
    outcome.progress = e_->progress;
    outcome.result_code = e_->code;
    outcome.completed = !e_->cut && e_->code == T30_ERR_OK;
    outcome.reason = outcome.completed ? "OK"
                     : e_->cut        ? e_->cut_reason
                     : e_->code >= 0  ? t30_completion_code_to_str(e_->code)
                                      : "Call ended";
    fax_free(e_->fax);
    e_->fax = nullptr;
    e_->port->far_end_hung_up();
    return outcome;
}

} // namespace fax
