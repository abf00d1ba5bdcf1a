// Directory creation, removal and listing for the application.
#include <cerrno>
#include <string>

#include "installed_functions.h"
#include "module.h"
#include "os/directory.h"

namespace {

// Paths and patterns of the listing were built in buffers of this size.
constexpr std::size_t kListingPathLimit = 1040;

// Where creation starts: the components before it are taken to exist (a drive, the root of an
// absolute path, a server and share, or the first component of a relative path).
std::size_t first_created_separator(const std::string& path) {
  std::size_t start = 0;
  if (auto colon = path.find(':'); colon != std::string::npos) {
    start = colon + 1;
    while (start < path.size() && path[start] == '/') ++start;
    return start;
  }
  if (path.compare(0, 2, "//") == 0) start = 2;
  auto slash = path.find('/', start);
  return slash == std::string::npos ? std::string::npos : slash + 1;
}

int report_creation_failure(int error, const std::string& path_so_far) {
  std::string message = std::string("Error ") + std::to_string(error) + " creating directory: " + path_so_far +
                        ". Please call support for help.";
  sm_femsg(0, message.c_str());
  return -1;
}

std::string joined(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace

using corvmain::installed::text_of;

extern "C" {

// Only "/" separates components, so a path written with "\" is a single component.
int mkdirs(char* path_text) {
  const std::string path = text_of(path_text);
  std::size_t from = first_created_separator(path);
  while (from != std::string::npos && from < path.size()) {
    std::size_t slash = path.find('/', from);
    if (slash == std::string::npos) break;
    std::string partial = path.substr(0, slash);
    int error = os::make_directory(partial);
    // An existing directory is fine; so is one we may not create but may pass (a share's root).
    if (error != 0 && error != EEXIST && error != EACCES) return report_creation_failure(error, partial);
    from = slash + 1;
  }
  int error = os::make_directory(path);
  if (error != 0 && error != EEXIST) return report_creation_failure(error, path);
  return 0;
}

int tzo_rmdir(char* path) { return os::remove_directory(text_of(path)) == 0 ? 0 : -1; }

// Links are listed as files: they are not entered, and the application only names them.
void listDirectory(char* directory_text, char* field_text) {
  const std::string directory = text_of(directory_text);
  const std::string field = text_of(field_text);
  if (joined(directory, "*.*").size() >= kListingPathLimit) return;
  auto entries = os::list_directory(directory);
  if (!entries) return;
  int occurrence = 1;
  for (const os::DirectoryEntry& entry : *entries) {
    if (entry.kind == os::EntryKind::Directory || entry.hidden) continue;
    std::string path = joined(directory, entry.name);
    // A path that would not fit the result buffer is left out rather than cut to another name.
    if (path.size() >= kListingPathLimit) continue;
    sm_i_putfield(field.c_str(), occurrence, path.c_str());
    ++occurrence;
  }
}

}  // extern "C"
