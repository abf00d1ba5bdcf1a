/*
 * Wraps the fax control's device members in typed calls. Each getter or setter sends the modem's
 * index as the first argument of a dispatch invoke, and a put adds the new value after it. The
 * returned variant is converted to the type the modem window reads. Nothing is checked or
 * converted here, so the control's own checks and errors apply to every value. The control is held
 * by reference, so a ModemMembers must not outlive the dispatch object it was built from.
 */
#include "modem_members.h"

#include <vector>

#include "automation/dispatch.h"

namespace faxdesk {

namespace {

using automation::InvokeKind;
using automation::Variant;

// Dispatch ids of the fax control's device members.
enum : int {
    idDevices = 24,
    idDevicePort = 25,
    idDeviceSend = 26,
    idDeviceRecv = 27,
    idDeviceQueue = 29,
    idDeviceCount = 32,
    idDeviceInit = 35,
    idDeviceReset = 36,
    idDeviceClass1 = 37,
    idDeviceClass2 = 38,
    idDeviceClass20 = 39,
    idAutoDetect = 42,
    idAddDevice = 46,
    idRemoveDevice = 48,
};

// Every indexed device member takes its index as a 16-bit integer, so the narrowing is done once
// here for all getters and setters.
Variant Index(int i) { return Variant(static_cast<std::int16_t>(i)); }

}  // namespace

// A property get with the index as its only argument; the caller chooses how the result is
// converted.
Variant ModemMembers::Get(int id, int i) {
    std::vector<Variant> args{Index(i)};
    return fax_.invoke(id, InvokeKind::PropertyGet, args);
}

// The index comes before the value, the order the control expects for an indexed property put.
void ModemMembers::Put(int id, int i, const Variant& value) {
    std::vector<Variant> args{Index(i), value};
    fax_.invoke(id, InvokeKind::PropertyPut, args);
}

std::int16_t ModemMembers::DeviceCount() {
    // The count is the one device property read without an index, so it does not go through Get.
    return fax_.invoke(idDeviceCount, InvokeKind::PropertyGet, {}).to_i2();
}
std::string ModemMembers::Devices(int i) { return Get(idDevices, i).to_string(); }
std::int16_t ModemMembers::DevicePort(int i) { return Get(idDevicePort, i).to_i2(); }
bool ModemMembers::DeviceSend(int i) { return Get(idDeviceSend, i).to_bool(); }
void ModemMembers::SetDeviceSend(int i, bool on) { Put(idDeviceSend, i, Variant(on)); }
bool ModemMembers::DeviceRecv(int i) { return Get(idDeviceRecv, i).to_bool(); }
void ModemMembers::SetDeviceRecv(int i, bool on) { Put(idDeviceRecv, i, Variant(on)); }
std::int16_t ModemMembers::DeviceQueue(int i) { return Get(idDeviceQueue, i).to_i2(); }
void ModemMembers::SetDeviceQueue(int i, const Variant& queue) { Put(idDeviceQueue, i, queue); }
std::string ModemMembers::DeviceInit(int i) { return Get(idDeviceInit, i).to_string(); }
void ModemMembers::SetDeviceInit(int i, const std::string& text) { Put(idDeviceInit, i, Variant(text)); }
std::string ModemMembers::DeviceReset(int i) { return Get(idDeviceReset, i).to_string(); }
void ModemMembers::SetDeviceReset(int i, const std::string& text) { Put(idDeviceReset, i, Variant(text)); }
bool ModemMembers::DeviceClass1(int i) { return Get(idDeviceClass1, i).to_bool(); }
void ModemMembers::SetDeviceClass1(int i, bool on) { Put(idDeviceClass1, i, Variant(on)); }
bool ModemMembers::DeviceClass2(int i) { return Get(idDeviceClass2, i).to_bool(); }
void ModemMembers::SetDeviceClass2(int i, bool on) { Put(idDeviceClass2, i, Variant(on)); }
bool ModemMembers::DeviceClass20(int i) { return Get(idDeviceClass20, i).to_bool(); }
void ModemMembers::SetDeviceClass20(int i, bool on) { Put(idDeviceClass20, i, Variant(on)); }

// The port is passed on as given, so text typed in the port field reaches the control unconverted
// and is turned into a number, or refused, by the control.
void ModemMembers::AddDevice(const Variant& port) {
    std::vector<Variant> args{port};
    fax_.invoke(idAddDevice, InvokeKind::Method, args);
}

// Removal is by port number, not by list index; the caller looks up the port of a row first.
void ModemMembers::RemoveDevice(std::int16_t port) {
    std::vector<Variant> args{Variant(port)};
    fax_.invoke(idRemoveDevice, InvokeKind::Method, args);
}

void ModemMembers::AutoDetect() { fax_.invoke(idAutoDetect, InvokeKind::Method, {}); }

}  // namespace faxdesk
