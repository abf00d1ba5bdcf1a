// What a script or a test plays by hand on a fax service that makes no calls of its own: log
// entries as they stand, the progress of a device's call, the ports auto-detection finds. A
// service offers it through FaxService::Scripting().
#pragma once

#include <cstdint>
#include <vector>

#include "fax/fax_service.h"

namespace fax {
inline namespace service {

class FaxServiceScripting {
public:
    virtual ~FaxServiceScripting() = default;

    // Adds an entry as it stands (its id is given when 0); returns the id. Notices LogsChanged.
    virtual std::int64_t AddLogEntry(LogEntry entry) = 0;
    // Replaces an entry's values (same id); notices LogsChanged with neither list.
    virtual void ChangeLogEntry(const LogEntry& entry) = 0;
    // Sets device d's progress and notices Status(d, status.code); a `log_id` other than 0
    // becomes the entry of the call in progress (CurrentFaxLogID).
    virtual void SetStatus(int device, const DeviceStatus& status, std::int64_t log_id = 0) = 0;
    // The ports AutoDetect finds.
    virtual void SetDetectablePorts(std::vector<int> ports) = 0;
};

}  // namespace service
}  // namespace fax
