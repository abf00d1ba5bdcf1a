// The entry points every control library exports, and the module object that implements them.
//
// A control library exports, with C linkage:
//   int32_t corv_register_server(const char* library_path);
//       Writes the library's type library and then every class of the library into the class
//       registry, with library_path (the absolute path the host loaded it from) as the module
//       that serves them, and enters each class in the component categories it implements.
//       Returns kRegisterOk; kRegisterTypeLibFailed when the type library cannot be written,
//       kRegisterClassFailed when a class cannot be. A category that cannot be registered is
//       left out (the class is not entered as implementing it) and changes no result.
//   int32_t corv_unregister_server(void);
//       Removes the library's version of its type library, then its classes, with the same
//       results; the component categories stay registered.
//   automation::ClassFactory* corv_get_class_object(const char* clsid);
//       The factory of one class (owned by the library, valid while it stays loaded), or
//       null for a class the library does not serve.
// The usual way is one ServerModule and the macro below (a control library with a type library,
// a control and its property page builds its module with ControlServerModule of control_module.h):
//   static automation::ServerModule& module() {
//       static automation::ServerModule m =
//           automation::ServerModule()
//               .type_library({.id = "{BEADCE18-...}", .major = 1, .minor = 0, .locale = 1033,
//                              .name = "NIVOR_TREEVIEWLib", .help_string = "...", .help_file = "..."})
//               .add_class({.clsid = "{7CD3756A-...}", .prog_id = "KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1",
//                           .name = "NIVOR_TreeView Control",
//                           .create = [] { return std::make_shared<CNIVOR_TreeViewCtrl>(); },
//                           .threading_model = "Apartment", .control = true, .misc_status = 0x20191,
//                           .toolbox_bitmap = 1});
//       return m;
//   }
//   CORV_EXPORT_SERVER_MODULE(module)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/dispatch.h"

namespace automation {

inline constexpr int32_t kRegisterOk = 0;
inline constexpr int32_t kRegisterTypeLibFailed = static_cast<int32_t>(0x80040200u);
inline constexpr int32_t kRegisterClassFailed = static_cast<int32_t>(0x80040201u);

inline constexpr const char* kRegisterServerEntry = "corv_register_server";
inline constexpr const char* kUnregisterServerEntry = "corv_unregister_server";
inline constexpr const char* kGetClassObjectEntry = "corv_get_class_object";

class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    // A new object; an automation::Error when it cannot be made.
    virtual std::shared_ptr<Dispatch> create_instance() = 0;
};

// A component category a class implements, with its description for locale 0x409.
struct ServerCategory {
    std::string id;
    std::string description;
};

// The type library of a module: registered before its classes, removed (this version) when
// the module is unregistered.
struct ServerTypeLibrary {
    std::string id;
    int major = 1;
    int minor = 0;
    int locale = 0;
    std::string name;
    std::string help_string;
    std::string help_file;
};

struct ServerClass {
    std::string clsid;
    std::string prog_id;
    std::string name;  // the user type name
    std::function<std::shared_ptr<Dispatch>()> create;
    // What registering writes beside the class (see ClassEntry): a control also names the
    // module's type library.
    std::string threading_model;
    bool control = false;
    bool insertable = false;
    std::optional<uint32_t> misc_status;
    int toolbox_bitmap = 0;
    std::vector<ServerCategory> categories;
};

class ServerModule {
public:
    ServerModule() = default;
    ServerModule(ServerModule&&) = default;
    ServerModule& operator=(ServerModule&&) = default;

    ServerModule&& add_class(ServerClass server_class) &&;
    ServerModule& add_class(ServerClass server_class) &;
    ServerModule&& type_library(ServerTypeLibrary library) &&;
    ServerModule& type_library(ServerTypeLibrary library) &;

    int32_t register_server(const char* library_path) const noexcept;
    int32_t unregister_server() const noexcept;
    ClassFactory* class_object(const char* clsid) const noexcept;

private:
    struct Factory;
    std::vector<std::shared_ptr<Factory>> classes_;
    std::optional<ServerTypeLibrary> type_library_;
};

}  // namespace automation

extern "C" {
using corv_register_server_fn = int32_t (*)(const char* library_path);
using corv_unregister_server_fn = int32_t (*)();
using corv_get_class_object_fn = automation::ClassFactory* (*)(const char* clsid);
}

#define CORV_EXPORT_SERVER_MODULE(module_function)                                        \
    extern "C" __attribute__((visibility("default"))) int32_t corv_register_server(      \
        const char* library_path) {                                                       \
        return (module_function)().register_server(library_path);                         \
    }                                                                                     \
    extern "C" __attribute__((visibility("default"))) int32_t corv_unregister_server() { \
        return (module_function)().unregister_server();                                   \
    }                                                                                     \
    extern "C" __attribute__((visibility("default"))) automation::ClassFactory*           \
    corv_get_class_object(const char* clsid) {                                            \
        return (module_function)().class_object(clsid);                                   \
    }
