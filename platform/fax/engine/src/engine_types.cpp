/*
 * Turns engine values into display text: call_status_text gives the label for each CallStatus, and
 * DeviceInfo::description names the modem classes a device has switched on and its port.
 */
#include "fax/engine/engine_types.h"

namespace fax {

const char* call_status_text(CallStatus status) {
    switch (status) {
    case CallStatus::Idle: return "Idle";
    case CallStatus::InitializingModem: return "Initializing Modem";
    case CallStatus::Dialing: return "Dialing";
    case CallStatus::Negotiating: return "Negotiating";
    case CallStatus::SendingPage: return "Sending Page";
    case CallStatus::PageSent: return "Page Sent";
    case CallStatus::ReceivingPage: return "Receiving Page";
    case CallStatus::PageReceived: return "Page Received";
    case CallStatus::FaxSent: return "Fax Sent";
    case CallStatus::FaxReceived: return "Fax Received";
    case CallStatus::CallFailed: return "Call Failed";
    case CallStatus::Cancelled: return "Cancelled";
    case CallStatus::PortClosed: return "Port Closed";
    case CallStatus::Answering: return "Answering";
    }
    // Reached only for a value outside the listed cases, which gets empty text.
    return "";
}

std::string DeviceInfo::description() const {
    std::string classes;
    // Each class that is on adds its name, with commas between. For example, class1 and class20 on
    // at port 3 give "Class 1,2.0 Modem on Port 3"; with none on, the classes part is empty.
    for (auto [on, name] : {std::pair{class1, "1"}, {class2, "2"}, {class20, "2.0"}})
        if (on) classes += (classes.empty() ? "" : ",") + std::string(name);
    return "Class " + classes + " Modem on Port " + std::to_string(port);
}

} // namespace fax
