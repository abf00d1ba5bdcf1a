// Where a fax control gets its fax service when its host creates it by ProgID: the program or
// library that links the engine installs a factory; without one the control runs on an
// InMemoryFaxService (logs, devices and options in memory, no calls).
#pragma once

#include <functional>
#include <memory>

#include "fax/fax_service.h"

namespace fax {

using FaxServiceFactory = std::function<std::shared_ptr<FaxService>()>;

// Installs the factory (null: back to the in-memory service); returns the one before.
FaxServiceFactory SetFaxServiceFactory(FaxServiceFactory factory);
// The service for a new control: the factory's, else the process's one in-memory service.
std::shared_ptr<FaxService> DefaultFaxService();

}  // namespace fax
