/*
 * Wraps PrintCapture as an automation control with one property, PrinterName, and two events. The
 * constructor registers them, makes the control the capture's listener and starts a timer whose
 * ticks call ProcessPending. The capture then calls back PrintFileRequested and PrintFileReady,
 * which fire the events to the host. busy_ keeps a tick that arrives while a handler runs from
 * starting a second pass.
 */
#include "fax/print_capture_control.h"

#include <QTimer>

#include "automation/error.h"

namespace fax {
namespace {

using automation::Variant;
using automation::VarType;

enum : automation::DispId { kPrinterName = 1 };
enum : automation::DispId { eventPrintFileRequested = 1, eventPrintFileReady = 2 };

}  // namespace

PrintCaptureControl::PrintCaptureControl()
    : DispatchObject("_DPrintCapture", "_DPrintCaptureEvents"), timer_(std::make_unique<QTimer>()) {
    auto& m = members();
    // The setter goes through SetPrinterName, so a refused name reaches the host as
    // InvalidPropertyValue and the old name stays.
    m.property(kPrinterName, "PrinterName", [this] { return capture_.printer_name(); },
               [this](std::string name) { SetPrinterName(name); });
    m.add_event(eventPrintFileRequested, "PrintFileRequested", {{"FileName", VarType::String, true}});
    m.add_event(eventPrintFileReady, "PrintFileReady",
                {{"FileName", VarType::String, false}, {"Pages", VarType::I4, false}, {"Title", VarType::String, false}});
    // The listener is set before the timer starts, so every pass already reports to this control.
    capture_.set_listener(this);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { ProcessPending(); });
    timer_->start(print_capture_control::kPollMilliseconds);
}

PrintCaptureControl::~PrintCaptureControl() { timer_->stop(); }

void PrintCaptureControl::SetPrinterName(const std::string& name) {
    try {
        capture_.set_printer_name(name);
    } catch (const PrintCaptureError& e) {
        throw automation::Error(automation::ErrorCode::InvalidPropertyValue, e.what());
    }
    // dirty_ is set only after the capture has taken the name; a refused name leaves it unchanged.
    dirty_ = true;
}

void PrintCaptureControl::init_new() {
    capture_.set_printer_name(kDefaultPrinterName);
    dirty_ = false;
}

void PrintCaptureControl::load(const automation::PropertyBag& bag) {
    const auto name = bag.read("PrinterName");
    // A bag without PrinterName falls back to the default. A stored name that is refused throws
    // before dirty_ is cleared.
    SetPrinterName(name ? name->to_string() : std::string(kDefaultPrinterName));
    dirty_ = false;
}

void PrintCaptureControl::save(automation::PropertyBag& bag, bool clear_dirty) {
    bag.write("PrinterName", Variant(capture_.printer_name()));
    if (clear_dirty) dirty_ = false;
}

int PrintCaptureControl::ProcessPending() {
    // A tick that arrives during an event handler returns 0 at once; jobs spooled meanwhile wait
    // for a later tick.
    if (busy_) return 0;
    busy_ = true;
    int done = 0;
    try {
        done = capture_.process_pending();
    } catch (const std::exception&) {
        // A spool that cannot be reached now (the session folder not private) is looked at
        // again at the next tick; the jobs wait in it.
    }
    busy_ = false;
    return done;
}

void PrintCaptureControl::PrintFileRequested(std::string& name) {
    Variant answer(name);
    fire(eventPrintFileRequested, Variant::ref(answer, VarType::String));
    // The host's handler may change the by-reference value. Whatever it holds afterwards becomes
    // the output path, and an empty string fails the job.
    name = answer.to_string();
}

void PrintCaptureControl::PrintFileReady(const std::string& name, int pages, const std::string& title) {
    fire(eventPrintFileReady, name, static_cast<std::int32_t>(pages), title);
}

}  // namespace fax
