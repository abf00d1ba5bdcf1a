// Reads the input as the class registry file (registry.ini: sections of classes with their
// records, type libraries and component categories). A file is either refused with its line
// named or gives classes that find() finds by identifier and by ProgID, and type libraries and
// categories found the same way. Then a class and a type library of the target's own are
// registered into it: the file written holds every class it held before (but those the new
// class replaces), every type library and category, with the same values, plus the new ones;
// and once they are unregistered again the registry reads as before (without any section of
// the new type library's version, which unregistering removes, however many there were).
#include <algorithm>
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

const ClassEntry kOwn = [] {
    ClassEntry e;
    e.clsid = "{0F0F0F0F-1234-5678-9ABC-DEF012345678}";
    e.prog_id = "Fuzz.Own.1";
    e.name = "Fuzz class";
    e.library = "/opt/fuzz/libown.so";
    e.threading_model = "Apartment";
    e.control = true;
    e.misc_status = 0x20191;
    e.type_library = {"{0F0F0F0F-0000-5678-9ABC-DEF012345678}", 1, 0};
    return e;
}();

const automation::TypeLibraryEntry kOwnLibrary = [] {
    automation::TypeLibraryEntry t;
    t.id = "{0F0F0F0F-0000-5678-9ABC-DEF012345678}";
    t.major = 1;
    t.minor = 0;
    t.name = "FuzzLib";
    t.library = "/opt/fuzz/libown.so";
    return t;
}();

std::string describe(const std::vector<ClassEntry>& entries) {
    std::string text;
    for (const ClassEntry& e : entries)
        text += e.clsid + " " + e.prog_id + " [" + e.name + "] " + e.library.string() + " " +
                e.program.string() + "\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::write_input(data, size, "registry.ini");
    const Registry registry(path);
    std::vector<ClassEntry> before;
    std::vector<automation::TypeLibraryEntry> libraries;
    std::vector<automation::CategoryEntry> categories;
    try {
        before = registry.classes();
        libraries = registry.type_libraries();
        categories = registry.categories();
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind(path + ":", 0) != 0)
            fail(std::string("a refusal that names no line: ") + e.what());
        return 0;
    }
    for (const ClassEntry& e : before) {
        const auto by_clsid = registry.find(e.clsid);
        if (!by_clsid || by_clsid->clsid != e.clsid)
            fail("not found by its identifier: " + e.clsid);
        if (e.prog_id.empty()) continue;
        const auto by_prog_id = registry.find(e.prog_id);
        if (!by_prog_id || !automation::names_equal(by_prog_id->prog_id, e.prog_id))
            fail("not found by its ProgID: " + e.prog_id);
    }

    for (const auto& t : libraries) {
        // The first of two sections of one version is the one found.
        const auto found = registry.find_type_library(t.ref());
        if (!found || found->ref() != t.ref())
            fail("a type library not found by its identifier and version: " + t.id);
    }
    for (const auto& c : categories) {
        const auto found = registry.find_category(c.id);
        if (!found || found->id != c.id) fail("a category not found by its identifier: " + c.id);
    }

    // The classes that stay once the target's own class is registered: all but those of its
    // identifier or ProgID.
    std::vector<ClassEntry> kept;
    for (const ClassEntry& e : before) {
        if (e.clsid != kOwn.clsid && !automation::names_equal(e.prog_id, kOwn.prog_id))
            kept.push_back(e);
    }
    // Registering the target's type library replaces the (first) section of its version, or
    // adds one; unregistering it removes every section of that version and no other.
    std::vector<automation::TypeLibraryEntry> libraries_registered = libraries, libraries_kept;
    const auto own_version =
        std::find_if(libraries_registered.begin(), libraries_registered.end(),
                     [](const auto& t) { return t.ref() == kOwnLibrary.ref(); });
    if (own_version != libraries_registered.end())
        *own_version = kOwnLibrary;
    else
        libraries_registered.push_back(kOwnLibrary);
    for (const auto& t : libraries) {
        if (t.ref() != kOwnLibrary.ref()) libraries_kept.push_back(t);
    }
    registry.register_type_library(kOwnLibrary);
    registry.register_class(kOwn);
    std::vector<ClassEntry> after;
    std::vector<automation::TypeLibraryEntry> libraries_after;
    try {
        after = registry.classes();
        libraries_after = registry.type_libraries();
        if (registry.categories() != categories) fail("categories changed by registering a class");
    } catch (const std::runtime_error& e) {
        fail(std::string("the registry written does not read: ") + e.what());
    }
    if (registry.find_type_library(kOwnLibrary.ref()) != kOwnLibrary)
        fail("the type library registered is not found");
    if (libraries_after != libraries_registered)
        fail("type libraries changed by registering another");
    std::vector<ClassEntry> others;
    size_t own = 0;
    for (const ClassEntry& e : after) {
        if (e == kOwn)
            ++own;
        else
            others.push_back(e);
    }
    if (own == 0 || registry.find(kOwn.prog_id) != kOwn || registry.find(kOwn.clsid) != kOwn)
        fail("the class registered is not found");
    if (others != kept)
        fail("classes changed by registering another:\nbefore\n" + describe(kept) + "after\n" +
             describe(others));

    if (!registry.unregister_class(kOwn.clsid)) fail("the class registered cannot be unregistered");
    if (!registry.unregister_type_library(kOwnLibrary.id, 1, 0))
        fail("the type library cannot be unregistered");
    if (registry.classes() != kept) fail("classes changed by unregistering another");
    if (registry.type_libraries() != libraries_kept)
        fail("type libraries changed by unregistering another");
    if (registry.categories() != categories) fail("categories changed by unregistering a class");
    if (registry.find(kOwn.prog_id)) fail("the class unregistered is still found");
    std::error_code ignored;
    std::filesystem::remove(path + ".lock", ignored);
    return 0;
}
