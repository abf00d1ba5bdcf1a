// The class registry: which library (or program) serves which class, found by ProgID or by
// class identifier, with what registering a control writes beside it (its threading model,
// its misc status, its toolbox bitmap, its type library, the component categories it
// implements), the type libraries and the component categories. It is one INI file, by
// default ~/.config/corvane/registry.ini or the file named by the environment variable
// CORVANE_REGISTRY:
//   [{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}]
//   ProgID=KVDCORVTREEVIEW.KVDCorvTreeViewCtrl.1
//   Name=NIVOR_TreeView Control
//   Library=/opt/corvane/lib/libNIVOR_TreeView.so
//   ThreadingModel=Apartment
//   Control=1
//   MiscStatus=0x00020191
//   ToolboxBitmap=1
//   TypeLib={BEADCE18-2003-48A1-B073-352A0942A969} 1.0
//
//   [TypeLib {BEADCE18-2003-48A1-B073-352A0942A969} 1.0]
//   Name=NIVOR_TREEVIEWLib
//   Locale=1033
//   HelpString=KVDCorv_TreeView ActiveX Control module
//   HelpFile=NIVOR_TreeView.hlp
//   Library=/opt/corvane/lib/libNIVOR_TreeView.so
//
//   [Component Category {7DD95801-9882-11CF-9FA9-00AA006C42C4}]
//   409=Controls that are safely scriptable
// Each change rereads, edits and replaces the file whole under a lock, so that several
// processes may register at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace automation {

// A type library by identifier and version, as a class names the one that describes it.
struct TypeLibraryRef {
    std::string id;  // "{...}", upper case; empty for none
    int major = 0;
    int minor = 0;
    friend bool operator==(const TypeLibraryRef&, const TypeLibraryRef&) = default;
};

struct ClassEntry {
    std::string clsid;               // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case
    std::string prog_id;
    std::string name;                // the user type name
    std::filesystem::path library;   // an in-process server: the library that serves it
    std::filesystem::path program;   // or a local server: the program that serves it
    // What registering a control or a property page writes beside the server.
    std::string threading_model;     // "Apartment", "" when none is registered
    bool control = false;            // registered as a control
    bool insertable = false;         // offered in containers' insert-object lists
    std::optional<uint32_t> misc_status;  // the OLEMISC bits of the content aspect
    int toolbox_bitmap = 0;          // the bitmap resource in the library; 0 for none
    TypeLibraryRef type_library;     // the type library that describes the class
    // The component categories the class implements, in the order they were entered.
    std::vector<std::string> implemented_categories;
    friend bool operator==(const ClassEntry&, const ClassEntry&) = default;
};

// A registered version of a type library.
struct TypeLibraryEntry {
    std::string id;                  // "{...}", upper case
    int major = 1;
    int minor = 0;
    int locale = 0;                  // the LCID, 0 for neutral
    std::string name;                // the library's name in its own text (NIVOR_TREEVIEWLib)
    std::string help_string;
    std::string help_file;           // the help file's name
    std::filesystem::path library;   // the module that holds it
    TypeLibraryRef ref() const { return {id, major, minor}; }
    friend bool operator==(const TypeLibraryEntry&, const TypeLibraryEntry&) = default;
};

// A component category with its descriptions by locale (the LCID in hexadecimal, "409").
struct CategoryEntry {
    std::string id;                  // "{...}", upper case
    std::vector<std::pair<std::string, std::string>> descriptions;
    // The description for a locale, "" when it has none.
    std::string description(std::string_view locale) const;
    friend bool operator==(const CategoryEntry&, const CategoryEntry&) = default;
};

// The longest description a category keeps; a longer one is cut.
inline constexpr size_t kCategoryDescriptionLength = 127;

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
    // False when the class was not registered. Its records (threading model, categories it
    // implements ...) go with it; the type library and the categories stay.
    bool unregister_class(std::string_view clsid) const;
    // Enters the class as implementing the category (once). Throws std::invalid_argument for a
    // class that is not registered or a bad identifier, std::runtime_error when the file
    // cannot be written.
    void add_implemented_category(std::string_view clsid, std::string_view category) const;

    // Adds or replaces one version of a type library. The same errors as register_class.
    void register_type_library(const TypeLibraryEntry& entry) const;
    // Removes that version (the others stay); false when it was not registered.
    bool unregister_type_library(std::string_view id, int major, int minor) const;
    std::optional<TypeLibraryEntry> find_type_library(const TypeLibraryRef& ref) const;
    std::vector<TypeLibraryEntry> type_libraries() const;

    // Adds the category, or its description for one more locale (replacing the one it had
    // there); the description is cut to kCategoryDescriptionLength characters. Throws
    // std::invalid_argument for a bad identifier, locale or description.
    void register_category(std::string_view id, std::string_view locale, std::string_view description) const;
    std::optional<CategoryEntry> find_category(std::string_view id) const;
    std::vector<CategoryEntry> categories() const;

    // By ProgID (without regard to case) or by class identifier.
    std::optional<ClassEntry> find(std::string_view prog_id_or_clsid) const;
    std::vector<ClassEntry> classes() const;

private:
    std::filesystem::path path_;
};

}  // namespace automation
