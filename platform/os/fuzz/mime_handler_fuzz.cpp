// The desktop's "open" handler lookup on a desktop of the run's own: the input's fields (split at
// byte 0x1F) are a document name, the shared MIME database's globs2, the user's mimeapps.list,
// an extension table in the form of /etc/mime.types, an installed application
// "viewer.desktop", a defaults.list and an association cache (mimeinfo.cache). Nothing is
// started: the programs are only looked up.
//
// What must hold: a type found is one the files name; a default application is an installed
// desktop file, and its program an executable file; and an association and an extension of the
// target's own, appended to the files, are found whatever the files held before them (unless
// the files name them too).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "memory_file.h"
#include "mime_lookup.h"
#include "os/find_executable.h"

namespace {

constexpr const char* kKnownType = "application/x-fuzz-known";

struct Desktop {
  std::string root;
  std::string data() const { return root + "/data"; }
  std::string system_data() const { return root + "/sysdata"; }
  std::string config() const { return root + "/config"; }
  std::string bin() const { return root + "/bin"; }
  std::string table() const { return root + "/mime.types"; }
  std::string documents() const { return root + "/docs"; }
};

void write_file(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) std::abort();
}

const Desktop& TheDesktop() {
  static const Desktop desktop = [] {
    Desktop d{fuzzing::scratch_folder() + "/desktop"};
    for (const std::string& folder : {d.root, d.data(), d.data() + "/mime", d.data() + "/applications",
                                      d.system_data(), d.system_data() + "/applications", d.config(), d.bin(),
                                      d.documents()}) {
      if (::mkdir(folder.c_str(), 0700) != 0) std::abort();
    }
    for (const char* program : {"viewer", "known-viewer"}) {
      const std::string path = d.bin() + "/" + program;
      write_file(path, "#!/bin/sh\nexit 0\n");
      ::chmod(path.c_str(), 0755);
    }
    write_file(d.system_data() + "/applications/known.desktop", "[Desktop Entry]\nExec=known-viewer %f\n");
    ::setenv("HOME", d.root.c_str(), 1);
    ::setenv("XDG_DATA_HOME", d.data().c_str(), 1);
    ::setenv("XDG_DATA_DIRS", d.system_data().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", d.config().c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (d.root + "/sysconfig").c_str(), 1);
    ::setenv("PATH", d.bin().c_str(), 1);
    return d;
  }();
  return desktop;
}

std::vector<std::string_view> fields(std::string_view input, size_t count) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < count) {
    const size_t split = input.find('\x1f');
    if (split == std::string_view::npos) break;
    out.push_back(input.substr(0, split));
    input.remove_prefix(split + 1);
  }
  out.push_back(input);
  out.resize(count);
  return out;
}

bool contains_folded(std::string_view text, std::string_view word) {
  const auto fold = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    size_t j = 0;
    while (j < word.size() && fold(text[i + j]) == fold(word[j])) ++j;
    if (j == word.size()) return true;
  }
  return false;
}

bool regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool executable_file(const std::string& path) { return regular_file(path) && ::access(path.c_str(), X_OK) == 0; }

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  __builtin_trap();
}

// A default application must be an installed desktop file whose program, when it has one, can run.
void check_application(const Desktop& d, const std::string& type) {
  const std::optional<std::string> id = os::default_application(type);
  if (!id) return;
  if (!regular_file(d.data() + "/applications/" + *id) && !regular_file(d.system_data() + "/applications/" + *id))
    fail("the default application is no installed desktop file", type + " -> " + *id);
  if (const auto program = os::desktop_entry_program(*id); program && !executable_file(*program))
    fail("the application's program is no executable file", *id + " -> " + *program);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Desktop& d = TheDesktop();
  const auto f = fields(std::string_view(reinterpret_cast<const char*>(data), size), 7);
  const std::string name(f[0]);
  const std::string_view globs = f[1], mimeapps = f[2], table = f[3];
  write_file(d.data() + "/mime/globs2", globs);
  write_file(d.config() + "/mimeapps.list",
             std::string(mimeapps) + "\n[Default Applications]\n" + kKnownType + "=known.desktop\n");
  write_file(d.table(), std::string(table) + "\n" + kKnownType + " fuzzknown\n");
  write_file(d.data() + "/applications/viewer.desktop", f[4]);
  write_file(d.system_data() + "/applications/defaults.list", f[5]);
  write_file(d.system_data() + "/applications/mimeinfo.cache", f[6]);

  const std::string type = os::detail::mime_type_of(name, d.table());
  if (!type.empty() && globs.find(type) == std::string_view::npos && table.find(type) == std::string_view::npos &&
      type != kKnownType)
    fail("a type that no file names", name + " -> " + type);
  if (!type.empty()) check_application(d, type);

  // The target's own extension, when the shared database has no type for its name.
  if (os::detail::mime_type_of("x.fuzzknown", d.root + "/no-table").empty() && !contains_folded(table, "fuzzknown")) {
    const std::string known = os::detail::mime_type_of("x.fuzzknown", d.table());
    if (known != kKnownType) fail("the appended extension is not found", known);
  }
  if (mimeapps.find(kKnownType) == std::string_view::npos) {
    const auto id = os::default_application(kKnownType);
    if (id != "known.desktop") fail("the appended association is not found", id.value_or("(none)"));
    if (os::desktop_entry_program(*id) != d.bin() + "/known-viewer") fail("known.desktop's program is not found", "");
  }
  check_application(d, "text/plain");

  // The whole lookup for a document of that name.
  if (!name.empty() && name.size() < 200 && name.find_first_of(std::string_view("/\0", 2)) == std::string::npos &&
      name != "." && name != "..") {
    const std::string document = d.documents() + "/" + name;
    write_file(document, "x");
    const std::string program = os::find_executable(document);
    if (!program.empty() && !executable_file(program)) fail("find_executable gives no executable file", program);
    ::unlink(document.c_str());
  }
  return 0;
}
