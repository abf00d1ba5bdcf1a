#pragma once
// One fax call on the virtual exchange: a calling and an answering spandsp T.30 endpoint whose
// 8 kHz audio is fed into each other, 20 ms (160 samples) at a time. The caller sends a TIFF-F
// file, the answerer writes what it receives into another. A cut line stops the audio at once;
// the answerer's file then holds the pages completed before the cut.
#include <memory>
#include <string>

namespace fax {

// A call is limited by its progress, never by its length: it is hung up once this much line
// time passes without negotiation ending, a page ending or the session ending, far more than
// any page takes (30 minutes at 2,400 bit/s is over a bit for every pixel of a fine A4 page).
// A long fax goes on for as long as its pages keep coming.
inline constexpr int kLongestPageSeconds = 30 * 60;

struct CallSetup {
    std::string send_file;      // TIFF-F pages the calling side sends
    std::string receive_file;   // where the answering side writes the pages it receives
    std::string calling_id;     // T.30 station ids (20 characters at most are sent)
    std::string answering_id;
    bool ecm = false;
    int cut_after_pages = 0;    // > 0: the line is cut once that many pages have arrived
    int longest_page_seconds = kLongestPageSeconds; // line time allowed without progress
};

struct CallProgress {
    bool negotiated = false;    // phase B done: speed and remote ids known
    int bit_rate = 0;
    int pages_in_file = 0;
    int pages_sent = 0;
    int pages_received = 0;
    std::string id_seen_by_caller;    // the answerer's id as the caller received it
    std::string id_seen_by_answerer;  // the caller's id as the answerer received it
    long samples = 0;                 // line time in samples at 8000 per second
    long progress_samples = 0;        // line time of the latest progress (negotiation, a page, the end)
};

struct CallOutcome {
    bool completed = false;     // both sides ended with T.30 result OK
    bool cut = false;           // the line was cut (by request or after the page limit)
    int result_code = 0;        // the calling side's T.30 completion code
    std::string reason;         // "OK" or why it ended
    CallProgress progress;
};

// A call in progress on the exchange, whatever its two ends are.
class Call {
public:
    static constexpr int kSamplesPerBlock = 160;
    static constexpr int kSampleRate = 8000;

    virtual ~Call() = default;
    // Exchanges up to `blocks` blocks of audio; false once the call is over.
    virtual bool step(int blocks) = 0;
    virtual bool active() const = 0;
    // Cuts the line: no more audio passes; the call is over.
    virtual void cut(const std::string& reason) = 0;
    virtual const CallProgress& progress() const = 0;
    // Ends the endpoints (closing a receiving file with its completed pages) and says how the
    // call went. Call once, after the call is over or to abandon it.
    virtual CallOutcome finish() = 0;
    // True when one end is a program on a modem line, whose audio must run in real time.
    virtual bool real_time() const { return false; }
};

class FaxCall final : public Call {
public:
    explicit FaxCall(const CallSetup& setup);
    ~FaxCall() override;
    FaxCall(const FaxCall&) = delete;
    FaxCall& operator=(const FaxCall&) = delete;

    bool step(int blocks) override;
    bool active() const override;
    void cut(const std::string& reason) override;
    const CallProgress& progress() const override;
    CallOutcome finish() override;

private:
    struct Endpoints;
    std::unique_ptr<Endpoints> e_;
};

} // namespace fax

namespace fax {

class ModemPort;

// A call between a device of the engine and a program on a modem line. The device's endpoint
// sends `send_file` when it called, or writes `receive_file` when it answered.
class ModemCall final : public Call {
public:
    ModemCall(ModemPort& port, bool device_calls, const CallSetup& setup);
    ~ModemCall() override;
    ModemCall(const ModemCall&) = delete;
    ModemCall& operator=(const ModemCall&) = delete;

    bool step(int blocks) override;
    bool active() const override;
    void cut(const std::string& reason) override;
    const CallProgress& progress() const override;
    CallOutcome finish() override;
    bool real_time() const override { return true; }

private:
    struct Endpoint;
    std::unique_ptr<Endpoint> e_;
};

} // namespace fax
