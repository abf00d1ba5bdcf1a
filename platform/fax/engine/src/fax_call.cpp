#include "fax/engine/fax_call.h"

#include <spandsp.h>

#include <cstring>

namespace fax {

namespace {
// A call that has not ended after this much line time is hung up: no fax takes that long.
constexpr long kLongestCallSamples = 60L * 60 * FaxCall::kSampleRate;
constexpr int kAllCompressions =
    T30_SUPPORT_T4_1D_COMPRESSION | T30_SUPPORT_T4_2D_COMPRESSION | T30_SUPPORT_T6_COMPRESSION;
} // namespace

struct FaxCall::Endpoints {
    fax_state_t* caller = nullptr;
    fax_state_t* answerer = nullptr;
    CallProgress progress;
    int cut_after_pages = 0;
    bool cut = false;
    std::string cut_reason;
    bool caller_done = false, answerer_done = false;
    int caller_code = -1, answerer_code = -1;
    bool finished = false;

    t30_state_t* t30_caller() { return fax_get_t30_state(caller); }
    t30_state_t* t30_answerer() { return fax_get_t30_state(answerer); }

    static int phase_b(t30_state_t* s, void* user, int) {
        auto* self = static_cast<Endpoints*>(user);
        t30_stats_t stats;
        t30_get_transfer_statistics(s, &stats);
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
    static int phase_d(t30_state_t* s, void* user, int) {
        auto* self = static_cast<Endpoints*>(user);
        t30_stats_t stats;
        t30_get_transfer_statistics(s, &stats);
        self->progress.bit_rate = stats.bit_rate;
        if (s == self->t30_caller())
            self->progress.pages_sent = stats.pages_tx;
        else
            self->progress.pages_received = stats.pages_rx;
        return T30_ERR_OK;
    }
    static void phase_e(t30_state_t* s, void* user, int code) {
        auto* self = static_cast<Endpoints*>(user);
        t30_stats_t stats;
        t30_get_transfer_statistics(s, &stats);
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

FaxCall::FaxCall(const CallSetup& setup) : e_(std::make_unique<Endpoints>()) {
    e_->caller = fax_init(nullptr, 1);
    e_->answerer = fax_init(nullptr, 0);
    e_->cut_after_pages = setup.cut_after_pages;
    for (fax_state_t* side : {e_->caller, e_->answerer}) {
        t30_state_t* t30 = fax_get_t30_state(side);
        fax_set_transmit_on_idle(side, 1);
        t30_set_ecm_capability(t30, setup.ecm ? 1 : 0);
        if (setup.ecm) t30_set_supported_compressions(t30, kAllCompressions);
        t30_set_phase_b_handler(t30, &Endpoints::phase_b, e_.get());
        t30_set_phase_d_handler(t30, &Endpoints::phase_d, e_.get());
        t30_set_phase_e_handler(t30, &Endpoints::phase_e, e_.get());
    }
    t30_set_tx_ident(e_->t30_caller(), setup.calling_id.substr(0, 20).c_str());
    t30_set_tx_ident(e_->t30_answerer(), setup.answering_id.substr(0, 20).c_str());
    t30_set_tx_file(e_->t30_caller(), setup.send_file.c_str(), -1, -1);
    t30_set_rx_file(e_->t30_answerer(), setup.receive_file.c_str(), -1);
}

FaxCall::~FaxCall() {
    if (!e_->finished) finish();
}

bool FaxCall::active() const {
    return !e_->finished && !e_->cut && !(e_->caller_done && e_->answerer_done);
}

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
        else if (e_->progress.samples >= kLongestCallSamples)
            cut("Call took longer than an hour");
    }
    return active();
}

void FaxCall::cut(const std::string& reason) {
    if (e_->cut || e_->finished) return;
    e_->cut = true;
    e_->cut_reason = reason;
}

const CallProgress& FaxCall::progress() const { return e_->progress; }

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
