// Making objects by ProgID or class identifier: the registry names the library, which is
// loaded (dlopen) and asked for the class's factory. Libraries stay loaded for the life of
// the process, since their objects may outlive any one caller.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "automation/dispatch.h"
#include "automation/registry.h"

namespace automation {

// A new object of the class (for a class served by a program, see local_server.h); Error 429 ("ActiveX component can't create object") with the
// reason when the class is not registered, its library cannot be loaded or lacks the entry
// point, or the library does not serve the class. Errors of the factory itself pass through.
std::shared_ptr<Dispatch> create_object(std::string_view prog_id_or_clsid);
std::shared_ptr<Dispatch> create_object(const Registry& registry,
                                        std::string_view prog_id_or_clsid);

// Loads the library and calls its corv_register_server with its absolute path (or its
// corv_unregister_server); returns what the entry point returns. Throws std::runtime_error
// when the library cannot be loaded or lacks the entry point. The library writes into the
// registry that Registry::default_path() names.
int32_t register_library(const std::filesystem::path& library);
int32_t unregister_library(const std::filesystem::path& library);

}  // namespace automation
