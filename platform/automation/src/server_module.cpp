#include "automation/server_module.h"

#include "automation/error.h"
#include "automation/registry.h"

namespace automation {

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

ServerModule&& ServerModule::add_class(ServerClass server_class) && {
    return std::move(add_class(std::move(server_class)));
}

int32_t ServerModule::register_server(const char* library_path) const noexcept {
    try {
        if (!library_path || !*library_path) return kRegisterClassFailed;
        const Registry registry;
        const std::filesystem::path library = std::filesystem::absolute(library_path);
        for (const auto& factory : classes_) {
            registry.register_class(
                {factory->info.clsid, factory->info.prog_id, factory->info.name, library, {}});
        }
        return kRegisterOk;
    } catch (...) {
        return kRegisterClassFailed;
    }
}

int32_t ServerModule::unregister_server() const noexcept {
    try {
        const Registry registry;
        for (const auto& factory : classes_) registry.unregister_class(factory->info.clsid);
        return kRegisterOk;
    } catch (...) {
        return kRegisterClassFailed;
    }
}

ClassFactory* ServerModule::class_object(const char* clsid) const noexcept {
    if (!clsid) return nullptr;
    const auto wanted = normalize_clsid(clsid);
    for (const auto& factory : classes_) {
        if (wanted && normalize_clsid(factory->info.clsid) == wanted) return factory.get();
    }
    return nullptr;
}

}  // namespace automation
