// The class registry: which library (or program) serves which class, found by ProgID or by
// class identifier. It is one INI file, by default ~/.config/corvane/registry.ini or the file
// named by the environment variable CORVANE_REGISTRY:
//   [{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}]
//   ProgID=KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1
//   Name=NIVOR_TreeView Control
//   Library=/opt/corvane/lib/libNIVOR_TreeView.so
// Each change rereads, edits and replaces the file whole under a lock, so that several
// processes may register at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace automation {

struct ClassEntry {
    std::string clsid;               // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case
    std::string prog_id;
    std::string name;                // the user type name
    std::filesystem::path library;   // an in-process server: the library that serves it
    std::filesystem::path program;   // or a local server: the program that serves it
    friend bool operator==(const ClassEntry&, const ClassEntry&) = default;
};

// The class identifier in its stored form, or nothing when `text` is not one (braces are
// optional, any case).
std::optional<std::string> normalize_clsid(std::string_view text);

class Registry {
public:
    static std::filesystem::path default_path();

    explicit Registry(std::filesystem::path path = default_path());
    const std::filesystem::path& path() const { return path_; }

    // Adds or replaces the class (by identifier); another class holding the same ProgID
    // loses it. Throws std::invalid_argument for a bad identifier, ProgID or path (relative,
    // or a text with line breaks), std::runtime_error when the file cannot be written.
    void register_class(const ClassEntry& entry) const;
    // False when the class was not registered.
    bool unregister_class(std::string_view clsid) const;

    // By ProgID (without regard to case) or by class identifier.
    std::optional<ClassEntry> find(std::string_view prog_id_or_clsid) const;
    std::vector<ClassEntry> classes() const;

private:
    std::filesystem::path path_;
};

}  // namespace automation
