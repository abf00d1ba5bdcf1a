// The fax control's device members as the modem window uses them, reached by dispatch id so that
// the control's own checks and conversions apply (a queue or port text becomes a 16-bit integer,
// halves rounded to the even neighbour; "Type mismatch" or "Overflow" when it cannot).
#pragma once

#include <cstdint>
#include <string>

#include "automation/variant.h"

namespace automation { class Dispatch; }

namespace faxdesk {

class ModemMembers {
public:
    explicit ModemMembers(automation::Dispatch& fax) : fax_(fax) {}

    std::int16_t DeviceCount();
    std::string Devices(int i);
    std::int16_t DevicePort(int i);
    bool DeviceSend(int i);
    void SetDeviceSend(int i, bool on);
    bool DeviceRecv(int i);
    void SetDeviceRecv(int i, bool on);
    std::int16_t DeviceQueue(int i);
    void SetDeviceQueue(int i, const automation::Variant& queue);
    std::string DeviceInit(int i);
    void SetDeviceInit(int i, const std::string& text);
    std::string DeviceReset(int i);
    void SetDeviceReset(int i, const std::string& text);
    bool DeviceClass1(int i);
    void SetDeviceClass1(int i, bool on);
    bool DeviceClass2(int i);
    void SetDeviceClass2(int i, bool on);
    bool DeviceClass20(int i);
    void SetDeviceClass20(int i, bool on);
    void AddDevice(const automation::Variant& port);
    void RemoveDevice(std::int16_t port);
    void AutoDetect();

private:
    automation::Variant Get(int id, int i);
    void Put(int id, int i, const automation::Variant& value);

    automation::Dispatch& fax_;
};

}  // namespace faxdesk
