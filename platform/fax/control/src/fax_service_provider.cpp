/*
 * Holds one process-wide replaceable service factory under a mutex. SetFaxServiceFactory swaps it
 * and returns the previous one, and DefaultFaxService calls it or falls back to a single shared
 * in-memory service.
 */
#include "fax/fax_service_provider.h"

#include <mutex>
#include <utility>

#include "fax/in_memory_fax_service.h"

namespace fax {
namespace {

std::mutex& ProviderMutex() {
    static std::mutex mutex;
    return mutex;
}
FaxServiceFactory& Factory() {
    static FaxServiceFactory factory;
    return factory;
}

}  // namespace

FaxServiceFactory SetFaxServiceFactory(FaxServiceFactory factory) {
    std::lock_guard lock(ProviderMutex());
    return std::exchange(Factory(), std::move(factory));
}

std::shared_ptr<FaxService> DefaultFaxService() {
    std::lock_guard lock(ProviderMutex());
    if (Factory()) return Factory()();
    static std::shared_ptr<FaxService> in_memory = std::make_shared<InMemoryFaxService>();
    return in_memory;
}

}  // namespace fax
