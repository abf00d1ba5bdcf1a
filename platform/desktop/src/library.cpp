/*
 * Owns one dlopen handle, loaded from an absolute path to a regular file, with every symbol bound
 * at once and kept local. Moves hand the handle over and leave the source empty; the destructor
 * and move-assignment close it. The reason for the latest failed load is kept per thread.
 */
#include "desktop/library.h"

#include <dlfcn.h>

#include <system_error>

namespace desktop {

namespace {

thread_local std::string load_error;

}  // namespace

std::optional<Library> Library::load(const std::filesystem::path& path) {
  std::error_code error;
  // A name with a folder is loaded from that file only, never searched for.
  std::filesystem::path file = std::filesystem::absolute(path, error);
  if (error || !std::filesystem::is_regular_file(file, error)) {
    load_error = "no library file " + path.string();
    return std::nullopt;
  }
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    // dlerror may give null, so a message of our own is used then.
    load_error = why ? why : "cannot load " + file.string();
    return std::nullopt;
  }
  // Cleared on success, so last_load_error describes this thread's latest load.
  load_error.clear();
  return Library(handle, std::move(file));
}

const std::string& Library::last_load_error() { return load_error; }

Library::Library(Library&& other) noexcept : handle_(other.handle_), path_(std::move(other.path_)) {
  other.handle_ = nullptr;
}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    if (handle_) ::dlclose(handle_);
    handle_ = other.handle_;
    path_ = std::move(other.path_);
    other.handle_ = nullptr;
  }
  return *this;
}

Library::~Library() {
  if (handle_) ::dlclose(handle_);
}

void* Library::find_export(std::string_view name) const {
  // A moved-from library has no handle and finds nothing.
  if (!handle_) return nullptr;
  const std::string symbol(name);
  return ::dlsym(handle_, symbol.c_str());
}

}  // namespace desktop
