// A shared library loaded by path, its exports looked up by name, unloaded when dropped.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

class Library {
 public:
  // Nothing when the file is missing or is not a library that loads; last_load_error() says why.
  static std::optional<Library> load(const std::filesystem::path& path);
  static const std::string& last_load_error();

  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library();

  // The export's address, or nullptr when the library has no such export.
  void* find_export(std::string_view name) const;
  const std::filesystem::path& path() const { return path_; }

 private:
  Library(void* handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}

  void* handle_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace desktop
