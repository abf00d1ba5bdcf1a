// The whiteout editor's recent-file list in its profile (cvnwhite.ini, [Recent File List]). The
// first byte is the list's size (0 to 15); the rest, split at byte 0x1F, is the profile and then
// files opened one after the other. Whatever the profile holds, the list read holds at most its
// size of files, none twice and none empty; each file opened comes first (but a name with a
// line break, which the profile cannot hold), the others keep their order; and the profile
// written reads back as the list in memory.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <QFileInfo>
#include <QString>

#include "memory_file.h"
#include "recent_file_list.h"

namespace {

using cvnwhite::RecentFileList;
using Files = std::vector<std::string>;

[[noreturn]] void fail(const std::string& what, const Files& files) {
  std::fprintf(stderr, "%s\n", what.c_str());
  for (const std::string& f : files) std::fprintf(stderr, "  [%s]\n", f.c_str());
  __builtin_trap();
}

void check_list(const Files& files, size_t size) {
  if (files.size() > size) fail("more files than the list holds", files);
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].empty()) fail("an empty file", files);
    for (size_t j = 0; j < i; ++j) {
      if (files[i] == files[j]) fail("a file twice", files);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t list_size = data[0] % 16;
  std::vector<std::string_view> parts;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (;;) {
    const size_t split = rest.find('\x1f');
    parts.push_back(rest.substr(0, split));
    if (split == std::string_view::npos) break;
    rest.remove_prefix(split + 1);
  }
  const std::string profile = fuzzing::write_input(reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size(),
                                                   "cvnwhite.ini");
  RecentFileList list(list_size, profile);
  check_list(list.files(), list_size);
  if (RecentFileList(list_size, profile).files() != list.files()) fail("the profile reads otherwise the second time", list.files());

  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string file(parts[i]);
    const Files before = list.files();
    if (!list.Add(file)) {
      // Only a name the profile cannot hold is refused, and then nothing changes.
      if (file.find_first_of("\r\n") == std::string::npos) fail("the profile cannot be written", before);
      if (list.files() != before) fail("a name refused changed the list", list.files());
    }
    check_list(list.files(), list_size);
    if (!file.empty() && list_size > 0 && list.files() != before) {
      // The file first, as its full path; the others after it in their order.
      const std::string full = QFileInfo(QString::fromStdString(file)).absoluteFilePath().toStdString();
      Files expected{full};
      for (const std::string& f : before) {
        if (f != full && expected.size() < list_size) expected.push_back(f);
      }
      if (list.files() != expected) fail("the file opened is not first, or the others moved", list.files());
    }
    if (RecentFileList(list_size, profile).files() != list.files()) fail("the profile written reads otherwise", list.files());
  }
  return 0;
}
