/*
 * Creates automation objects by ProgID or CLSID and registers or unregisters control libraries.
 * create_object looks the name up in the registry, starts a local server when the entry names no
 * library, and otherwise loads the library, fetches its corv_get_class_object entry and asks the
 * returned factory for an instance. A failed lookup, load, missing entry or unserved class becomes
 * an Error with the CannotCreateObject code and a text naming the cause. register_library and
 * unregister_library load the library the same way and call its exported entry point.
 */
#include "automation/class_loader.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "automation/error.h"
#include "automation/local_server.h"
#include "automation/server_module.h"

namespace automation {
namespace {

// Loaded once and never closed: objects and factories live in the library's code.
void* open_library(const std::filesystem::path& library, std::string& why) {
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here and not inside a
    // later call; RTLD_LOCAL keeps the library's symbols out of other libraries' lookups. The
    // handle is never passed to dlclose, so factory pointers stay valid.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        // dlerror can return null, so the fallback text names the path instead.
        why = error ? error : "cannot load " + library.string();
    }
    return handle;
}

template <class Fn>
Fn entry_point(void* handle, const char* name) {
    // Null when the library does not export the name; every caller checks.
    return reinterpret_cast<Fn>(::dlsym(handle, name));
}

// The message is the standard CannotCreateObject text, then the requested name in parentheses and
// the reason.
[[noreturn]] void cannot_create(std::string_view what, const std::string& why) {
    throw Error(ErrorCode::CannotCreateObject,
                Error::standard_text(static_cast<int32_t>(ErrorCode::CannotCreateObject)) +
                    " (" + std::string(what) + "): " + why);
}

}  // namespace

std::shared_ptr<Dispatch> create_object(std::string_view prog_id_or_clsid) {
    return create_object(Registry(), prog_id_or_clsid);
}

std::shared_ptr<Dispatch> create_object(const Registry& registry,
                                        std::string_view prog_id_or_clsid) {
    std::optional<ClassEntry> entry;
    try {
        // A registry that cannot be read is reported as CannotCreateObject instead of letting its
        // exception through.
        entry = registry.find(prog_id_or_clsid);
    } catch (const std::exception& e) {
        cannot_create(prog_id_or_clsid, e.what());
    }
    if (!entry) cannot_create(prog_id_or_clsid, "class not registered in " + registry.path().string());
    // An entry with an empty library path is a class served by a separate process.
    if (entry->library.empty()) return start_local_server(*entry);
    std::string why;
    void* handle = open_library(entry->library, why);
    if (!handle) cannot_create(prog_id_or_clsid, why);
    const auto get_class_object = entry_point<corv_get_class_object_fn>(handle, kGetClassObjectEntry);
    if (!get_class_object)
        cannot_create(prog_id_or_clsid, entry->library.string() + " has no " + kGetClassObjectEntry);
    ClassFactory* factory = get_class_object(entry->clsid.c_str());
    if (!factory)
        cannot_create(prog_id_or_clsid, entry->library.string() + " does not serve " + entry->clsid);
    return factory->create_instance();
}

namespace {

template <class Fn, class... A>
int32_t call_entry(const std::filesystem::path& library, const char* name, A... args) {
    std::string why;
    void* handle = open_library(library, why);
    if (!handle) throw std::runtime_error(why);
    const auto fn = entry_point<Fn>(handle, name);
    if (!fn) throw std::runtime_error(library.string() + " has no " + name);
    // The entry's own result comes back unchanged; a library that cannot be loaded or lacks the
    // entry throws std::runtime_error instead.
    return fn(args...);
}

}  // namespace

int32_t register_library(const std::filesystem::path& library) {
    // The absolute path is used both to load and to record as the serving module, so later loads
    // do not depend on the current directory.
    const std::filesystem::path absolute = std::filesystem::absolute(library);
    return call_entry<corv_register_server_fn>(absolute, kRegisterServerEntry, absolute.c_str());
}

int32_t unregister_library(const std::filesystem::path& library) {
    return call_entry<corv_unregister_server_fn>(std::filesystem::absolute(library),
                                                 kUnregisterServerEntry);
}

}  // namespace automation
