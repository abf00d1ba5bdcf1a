/*
 * Collects server classes and an optional type library into a module that registers them,
 * unregisters them and hands out a class factory by clsid. Each add_class wraps its class in a
 * shared Factory kept in classes_, and the rvalue overloads let calls chain on a temporary module.
 * register_server works in stages: type library, then class entries, then categories. Each stage
 * that fails returns a code naming that stage, and what was written before it stays written. Every
 * call builds its own Registry, so no registry state is kept between calls.
 */
#include "automation/server_module.h"

#include "automation/error.h"
#include "automation/registry.h"

namespace automation {

// create_instance throws CannotCreateObject both when the class has no create function and when
// that function gives a null object, so a caller never receives an empty pointer.
struct ServerModule::Factory : ClassFactory {
    explicit Factory(ServerClass c) : info(std::move(c)) {}
    std::shared_ptr<Dispatch> create_instance() override {
        auto object = info.create ? info.create() : nullptr;
        if (!object) throw Error(ErrorCode::CannotCreateObject);
        return object;
    }
    ServerClass info;
};

ServerModule& ServerModule::add_class(ServerClass server_class) & {
    classes_.push_back(std::make_shared<Factory>(std::move(server_class)));
    return *this;
}

// Inside, *this is an lvalue, so the call goes to the lvalue overload; the result is then moved
// out, so a chain on a temporary module can be moved straight into a variable.
ServerModule&& ServerModule::add_class(ServerClass server_class) && {
    return std::move(add_class(std::move(server_class)));
}

ServerModule& ServerModule::type_library(ServerTypeLibrary library) & {
    type_library_ = std::move(library);
    return *this;
}

ServerModule&& ServerModule::type_library(ServerTypeLibrary library) && {
    return std::move(type_library(std::move(library)));
}

// A null or empty path, or a Registry that cannot be constructed, gives kRegisterClassFailed
// before anything is written. The path is made absolute so entries do not depend on the working
// directory.
int32_t ServerModule::register_server(const char* library_path) const noexcept {
    std::optional<Registry> registry;
    std::filesystem::path library;
    try {
        if (!library_path || !*library_path) return kRegisterClassFailed;
        registry.emplace();
        library = std::filesystem::absolute(library_path);
    } catch (...) {
        return kRegisterClassFailed;
    }
    // A type library failure returns before any class is written.
    if (type_library_) {
        try {
            const ServerTypeLibrary& t = *type_library_;
            registry->register_type_library(
                {t.id, t.major, t.minor, t.locale, t.name, t.help_string, t.help_file, library});
        } catch (...) {
            return kRegisterTypeLibFailed;
        }
    }
    try {
        // The first class that cannot be registered ends the loop; classes registered before it
        // remain.
        for (const auto& factory : classes_) {
            const ServerClass& c = factory->info;
            ClassEntry entry{c.clsid, c.prog_id, c.name, library, {}};
            entry.threading_model = c.threading_model;
            entry.control = c.control;
            entry.insertable = c.insertable;
            entry.misc_status = c.misc_status;
            entry.toolbox_bitmap = c.toolbox_bitmap;
            // Only controls record the type library's id and version, and only when the module has
            // one.
            if (c.control && type_library_)
                entry.type_library = {type_library_->id, type_library_->major, type_library_->minor};
            registry->register_class(entry);
        }
    } catch (...) {
        return kRegisterClassFailed;
    }
    for (const auto& factory : classes_) {
        for (const ServerCategory& category : factory->info.categories) {
            // The class implements a category only once that category is registered; a
            // category that cannot be is left out.
            try {
                registry->register_category(category.id, "409", category.description);
                registry->add_implemented_category(factory->info.clsid, category.id);
            } catch (...) {
            }
        }
    }
    return kRegisterOk;
}

// The type library goes first; if that fails, no class is touched. A class failure stops the loop
// with earlier classes already removed.
int32_t ServerModule::unregister_server() const noexcept {
    std::optional<Registry> registry;
    try {
        registry.emplace();
        if (type_library_) registry->unregister_type_library(type_library_->id, type_library_->major, type_library_->minor);
    } catch (...) {
        return kRegisterTypeLibFailed;
    }
    try {
        for (const auto& factory : classes_) registry->unregister_class(factory->info.clsid);
        return kRegisterOk;
    } catch (...) {
        return kRegisterClassFailed;
    }
}

ClassFactory* ServerModule::class_object(const char* clsid) const noexcept {
    if (!clsid) return nullptr;
    // Both sides go through normalize_clsid, and an input it cannot normalize matches nothing.
    const auto wanted = normalize_clsid(clsid);
    for (const auto& factory : classes_) {
        // The returned pointer is owned by classes_ and stays valid only while the module holds
        // that factory.
        if (wanted && normalize_clsid(factory->info.clsid) == wanted) return factory.get();
    }
    return nullptr;
}

}  // namespace automation
