// The entry points every control library exports, and the module object that implements them.
//
// A control library exports, with C linkage:
//   int32_t corv_register_server(const char* library_path);
//       Writes every class of the library into the class registry, with library_path (the
//       absolute path the host loaded it from) as the library that serves them. Returns
//       kRegisterOk, or kRegisterClassFailed when a class cannot be written.
//   int32_t corv_unregister_server(void);
//       Removes the library's classes from the registry; the same results.
//   automation::ClassFactory* corv_get_class_object(const char* clsid);
//       The factory of one class (owned by the library, valid while it stays loaded), or
//       null for a class the library does not serve.
// The usual way is one ServerModule and the macro below:
//   static automation::ServerModule& module() {
//       static automation::ServerModule m = automation::ServerModule().add_class(
//           {"{7CD3756A-...}", "KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1", "NIVOR_TreeView Control",
//            [] { return std::make_shared<CNIVOR_TreeViewCtrl>(); }});
//       return m;
//   }
//   CORV_EXPORT_SERVER_MODULE(module)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

struct ServerClass {
    std::string clsid;
    std::string prog_id;
    std::string name;  // the user type name
    std::function<std::shared_ptr<Dispatch>()> create;
};

class ServerModule {
public:
    ServerModule() = default;
    ServerModule(ServerModule&&) = default;
    ServerModule& operator=(ServerModule&&) = default;

    ServerModule&& add_class(ServerClass server_class) &&;
    ServerModule& add_class(ServerClass server_class) &;

    int32_t register_server(const char* library_path) const noexcept;
    int32_t unregister_server() const noexcept;
    ClassFactory* class_object(const char* clsid) const noexcept;

private:
    struct Factory;
    std::vector<std::shared_ptr<Factory>> classes_;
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
