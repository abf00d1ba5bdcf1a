// Reads the input as the class registry file (registry.ini: a section per class identifier
// with ProgID, Name, Library or Program). A file that reads is either refused with its line
// named or gives classes that find() finds by identifier and by ProgID. Then a class of the
// target's own is registered into it: the file that is written holds every class it held
// before (but those that class replaces) with the same values, plus the new class; and once
// the class is unregistered again the classes are the ones from before.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/registry.h"
#include "automation/type_info.h"
#include "memory_file.h"

namespace {

using automation::ClassEntry;
using automation::Registry;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  __builtin_trap();
}

const ClassEntry kOwn{"{0F0F0F0F-1234-5678-9ABC-DEF012345678}", "Fuzz.Own.1", "Fuzz class",
                      "/opt/fuzz/libown.so", {}};

std::string describe(const std::vector<ClassEntry>& entries) {
  std::string text;
  for (const ClassEntry& e : entries)
    text += e.clsid + " " + e.prog_id + " [" + e.name + "] " + e.library.string() + " " + e.program.string() + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::write_input(data, size, "registry.ini");
  const Registry registry(path);
  std::vector<ClassEntry> before;
  try {
    before = registry.classes();
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).rfind(path + ":", 0) != 0) fail(std::string("a refusal that names no line: ") + e.what());
    return 0;
  }
  for (const ClassEntry& e : before) {
    const auto by_clsid = registry.find(e.clsid);
    if (!by_clsid || by_clsid->clsid != e.clsid) fail("not found by its identifier: " + e.clsid);
    if (e.prog_id.empty()) continue;
    const auto by_prog_id = registry.find(e.prog_id);
    if (!by_prog_id || !automation::names_equal(by_prog_id->prog_id, e.prog_id))
      fail("not found by its ProgID: " + e.prog_id);
  }

  // The classes that stay once the target's own class is registered: all but those of its
  // identifier or ProgID.
  std::vector<ClassEntry> kept;
  for (const ClassEntry& e : before) {
    if (e.clsid != kOwn.clsid && !automation::names_equal(e.prog_id, kOwn.prog_id)) kept.push_back(e);
  }
  registry.register_class(kOwn);
  std::vector<ClassEntry> after;
  try {
    after = registry.classes();
  } catch (const std::runtime_error& e) {
    fail(std::string("the registry written does not read: ") + e.what());
  }
  std::vector<ClassEntry> others;
  size_t own = 0;
  for (const ClassEntry& e : after) {
    if (e == kOwn) ++own;
    else others.push_back(e);
  }
  if (own == 0 || registry.find(kOwn.prog_id) != kOwn || registry.find(kOwn.clsid) != kOwn)
    fail("the class registered is not found");
  if (others != kept) fail("classes changed by registering another:\nbefore\n" + describe(kept) + "after\n" + describe(others));

  if (!registry.unregister_class(kOwn.clsid)) fail("the class registered cannot be unregistered");
  if (registry.classes() != kept) fail("classes changed by unregistering another");
  if (registry.find(kOwn.prog_id)) fail("the class unregistered is still found");
  std::error_code ignored;
  std::filesystem::remove(path + ".lock", ignored);
  return 0;
}
