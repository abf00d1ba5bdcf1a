/*
 * Maintains the class registry, a text file of class, type library and component category records.
 * Every change takes a cross-process file lock, loads the whole file, edits the records in memory
 * and writes the whole file back. Writers in separate processes therefore cannot interleave their
 * load and save. Lookups load without taking the lock. Identifiers are normalised to the braced
 * upper-case form before any comparison, so callers may pass them with or without braces and in
 * any case.
 */
#include "automation/registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "automation/type_info.h"
#include "registry_file.h"
#include "stored_file.h"

namespace automation {
namespace {

bool hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// ProgIDs allow only letters, digits, dot, underscore and hyphen. This also keeps them free of
// blanks and line breaks in the file.
bool valid_prog_id(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Serialises the writers of one registry file, across processes.
class FileLock {
public:
    // The lock is a sibling file named after the registry plus ".lock". It is created if needed,
    // along with the registry's directory, and flock waits until no other process holds it. A
    // failed directory creation surfaces when open fails and throws.
    explicit FileLock(const std::filesystem::path& registry) {
        std::error_code ec;
        if (registry.has_parent_path()) std::filesystem::create_directories(registry.parent_path(), ec);
        const std::string lock = registry.string() + ".lock";
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) throw std::runtime_error("cannot lock the class registry " + lock);
        ::flock(fd_, LOCK_EX);
    }
    // Releases the lock when the editing method returns or throws, so an exception during save
    // does not leave other writers waiting.
    ~FileLock() {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

using detail::one_line;
using detail::RegistryContent;

// A missing file reads as an empty registry, so the first registration creates it. A malformed
// file throws from parse_registry.
RegistryContent load(const std::filesystem::path& path) {
    const auto content = detail::load_file(path);
    return content ? detail::parse_registry(path, *content) : RegistryContent{};
}

void save(const std::filesystem::path& path, const RegistryContent& content) {
    detail::store_file(path, detail::serialise_registry(content));
}

// Returns the normalised identifier, or throws invalid_argument naming the expected kind, e.g.
// "not a category identifier: xyz".
std::string checked_id(std::string_view text, const char* what) {
    const auto id = normalize_clsid(text);
    if (!id) throw std::invalid_argument(std::string("not a ") + what + " identifier: " + std::string(text));
    return *id;
}

// A locale as a category's descriptions are kept: the LCID in hexadecimal ("409").
bool valid_locale(std::string_view locale) {
    // Allows at most eight hex digits, the width of a 32-bit LCID. register_category lowercases
    // first, so "0C0A" is checked and stored as "0c0a".
    if (locale.empty() || locale.size() > 8) return false;
    for (char c : locale) {
        if (!hex(c)) return false;
    }
    return true;
}

// The first `count` characters of a UTF-8 text.
std::string first_characters(std::string_view text, size_t count) {
    // A character starts at each byte that is not a UTF-8 continuation byte (10xxxxxx), and the
    // inner loop steps over continuation bytes, so a multi-byte character is never cut. For "é"
    // (C3 A9) with count 1, end moves to 1 and then past A9 to 2.
    size_t end = 0;
    for (size_t characters = 0; end < text.size() && characters < count; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(text.substr(0, end));
}

}  // namespace

std::optional<std::string> normalize_clsid(std::string_view text) {
    // Accepts 36 characters, or 38 with surrounding braces. Hyphens must sit at positions 8, 13,
    // 18 and 23 and every other character must be a hex digit, upper-cased on output. For example,
    // "a1b2c3d4-0000-0000-0000-00000000000f" becomes "{A1B2C3D4-0000-0000-0000-00000000000F}".
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36) return std::nullopt;
    std::string out = "{";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return std::nullopt;
            out += c;
        } else {
            if (!hex(c)) return std::nullopt;
            out += (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    return out + "}";
}

std::filesystem::path Registry::default_path() {
    // The variable names the file outright. Otherwise the XDG config directory is used, then
    // $HOME/.config, then the current directory when HOME is unset or empty.
    if (const char* file = std::getenv("CORVANE_REGISTRY"); file && *file) return file;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "corvane" / "registry.ini";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "corvane" /
           "registry.ini";
}

Registry::Registry(std::filesystem::path path) : path_(std::move(path)) {}

void Registry::register_class(const ClassEntry& given) const {
    // Validation runs on a copy before the lock is taken. A bad entry therefore never touches the
    // file, and identifiers are stored in normalised form.
    ClassEntry entry = given;
    const auto clsid = normalize_clsid(given.clsid);
    if (!clsid) throw std::invalid_argument("not a class identifier: " + given.clsid);
    entry.clsid = *clsid;
    if (!valid_prog_id(entry.prog_id)) throw std::invalid_argument("bad ProgID: " + entry.prog_id);
    if (!one_line(entry.name)) throw std::invalid_argument("bad class name: " + entry.name);
    // Exactly one server must be given: both empty and both set are rejected.
    if (entry.library.empty() == entry.program.empty())
        throw std::invalid_argument("a class needs either a library or a program: " + entry.prog_id);
    for (const auto* file : {&entry.library, &entry.program}) {
        if (!file->empty() && (!file->is_absolute() || !one_line(file->string())))
            throw std::invalid_argument("the server path must be absolute: " + file->string());
    }
    // The threading model must be a single word, with no line break and no blanks anywhere.
    if (!one_line(entry.threading_model) || entry.threading_model.find(' ') != std::string::npos)
        throw std::invalid_argument("bad threading model: " + entry.threading_model);
    if (!entry.type_library.id.empty()) entry.type_library.id = checked_id(entry.type_library.id, "type library");
    for (std::string& category : entry.implemented_categories) category = checked_id(category, "category");

    FileLock lock(path_);
    RegistryContent content = load(path_);
    std::vector<ClassEntry>& entries = content.classes;
    bool replaced = false;
    // A record with the same CLSID is replaced in place and keeps its position. Any other record
    // with the same ProgID is removed, so afterwards the ProgID names only this class. If no CLSID
    // matched, the entry is appended.
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->clsid == entry.clsid) {
            *it = entry;
            replaced = true;
            ++it;
        } else if (names_equal(it->prog_id, entry.prog_id)) {
            it = entries.erase(it);  // one ProgID names one class
        } else {
            ++it;
        }
    }
    if (!replaced) entries.push_back(entry);
    save(path_, content);
}

// Returns false for unparsable text or a CLSID not in the file. The file is rewritten only when a
// record was removed.
bool Registry::unregister_class(std::string_view clsid_text) const {
    const auto clsid = normalize_clsid(clsid_text);
    if (!clsid) return false;
    FileLock lock(path_);
    RegistryContent content = load(path_);
    const auto removed = std::erase_if(content.classes, [&](const ClassEntry& e) { return e.clsid == *clsid; });
    if (removed == 0) return false;
    save(path_, content);
    return true;
}

void Registry::add_implemented_category(std::string_view clsid_text, std::string_view category_text) const {
    const std::string clsid = checked_id(clsid_text, "class");
    const std::string category = checked_id(category_text, "category");
    FileLock lock(path_);
    RegistryContent content = load(path_);
    for (ClassEntry& e : content.classes) {
        if (e.clsid != clsid) continue;
        auto& implemented = e.implemented_categories;
        // Adding a category already listed returns without writing the file. An unregistered class
        // falls through the loop and throws.
        if (std::find(implemented.begin(), implemented.end(), category) != implemented.end()) return;
        implemented.push_back(category);
        save(path_, content);
        return;
    }
    throw std::invalid_argument("the class " + clsid + " is not registered");
}

void Registry::register_type_library(const TypeLibraryEntry& given) const {
    TypeLibraryEntry entry = given;
    entry.id = checked_id(given.id, "type library");
    // Versions must fit in 16 bits, the same range the parser accepts, so a stored entry reads
    // back.
    if (entry.major < 0 || entry.minor < 0 || entry.major > 0xFFFF || entry.minor > 0xFFFF)
        throw std::invalid_argument("bad type library version");
    if (entry.locale < 0) throw std::invalid_argument("bad type library locale");
    for (const std::string* text : {&entry.name, &entry.help_string, &entry.help_file}) {
        if (!one_line(*text)) throw std::invalid_argument("bad type library text: " + *text);
    }
    if (entry.library.empty() || !entry.library.is_absolute() || !one_line(entry.library.string()))
        throw std::invalid_argument("the type library's module must be an absolute path: " + entry.library.string());

    FileLock lock(path_);
    RegistryContent content = load(path_);
    auto& libraries = content.type_libraries;
    // Records are keyed by ref(), the identifier plus major and minor version, so each version of
    // one library is a separate record.
    const auto same = std::find_if(libraries.begin(), libraries.end(),
                                   [&](const TypeLibraryEntry& t) { return t.ref() == entry.ref(); });
    if (same != libraries.end()) *same = entry;
    else libraries.push_back(entry);
    save(path_, content);
}

bool Registry::unregister_type_library(std::string_view id_text, int major, int minor) const {
    const auto id = normalize_clsid(id_text);
    if (!id) return false;
    const TypeLibraryRef ref{*id, major, minor};
    FileLock lock(path_);
    RegistryContent content = load(path_);
    if (std::erase_if(content.type_libraries, [&](const TypeLibraryEntry& t) { return t.ref() == ref; }) == 0)
        return false;
    save(path_, content);
    return true;
}

std::optional<TypeLibraryEntry> Registry::find_type_library(const TypeLibraryRef& ref) const {
    // Normalising the wanted identifier lets lower-case or unbraced text match the stored form.
    const auto id = normalize_clsid(ref.id);
    if (!id) return std::nullopt;
    const TypeLibraryRef wanted{*id, ref.major, ref.minor};
    for (TypeLibraryEntry& t : load(path_).type_libraries) {
        if (t.ref() == wanted) return t;
    }
    return std::nullopt;
}

std::vector<TypeLibraryEntry> Registry::type_libraries() const { return load(path_).type_libraries; }

void Registry::register_category(std::string_view id_text, std::string_view locale_text,
                                 std::string_view description) const {
    const std::string id = checked_id(id_text, "category");
    std::string locale(locale_text);
    // The locale is lowercased before it is checked and stored, and matched with names_equal.
    // Giving "0C0A" and later "0c0a" therefore updates one description.
    for (char& c : locale) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!valid_locale(locale)) throw std::invalid_argument("bad locale for a category: " + locale);
    // Over-long descriptions are cut to kCategoryDescriptionLength characters, not rejected, and
    // one_line is checked on the cut text.
    const std::string text = first_characters(description, kCategoryDescriptionLength);
    if (!one_line(text)) throw std::invalid_argument("bad category description: " + text);

    FileLock lock(path_);
    RegistryContent content = load(path_);
    auto category = std::find_if(content.categories.begin(), content.categories.end(),
                                 [&](const CategoryEntry& c) { return c.id == id; });
    if (category == content.categories.end()) {
        // A category not yet in the file gets a new record. prev(end) then points at the record
        // just pushed.
        content.categories.push_back(CategoryEntry{id, {}});
        category = std::prev(content.categories.end());
    }
    auto& descriptions = category->descriptions;
    const auto same = std::find_if(descriptions.begin(), descriptions.end(),
                                   [&](const auto& d) { return names_equal(d.first, locale); });
    if (same != descriptions.end()) same->second = text;
    else descriptions.emplace_back(locale, text);
    save(path_, content);
}

std::optional<CategoryEntry> Registry::find_category(std::string_view id_text) const {
    const auto id = normalize_clsid(id_text);
    if (!id) return std::nullopt;
    for (CategoryEntry& c : load(path_).categories) {
        if (c.id == *id) return c;
    }
    return std::nullopt;
}

std::vector<CategoryEntry> Registry::categories() const { return load(path_).categories; }

std::optional<ClassEntry> Registry::find(std::string_view key) const {
    // The key is tried both as a CLSID and as a ProgID, so text that is not a CLSID can still
    // match by ProgID. The first record matching either way is returned.
    const auto clsid = normalize_clsid(key);
    for (ClassEntry& e : load(path_).classes) {
        if ((clsid && e.clsid == *clsid) || names_equal(e.prog_id, key)) return e;
    }
    return std::nullopt;
}

std::vector<ClassEntry> Registry::classes() const { return load(path_).classes; }

// Returns an empty string when the locale has no description; no other locale is tried.
std::string CategoryEntry::description(std::string_view locale) const {
    for (const auto& [where, text] : descriptions) {
        if (names_equal(where, locale)) return text;
    }
    return {};
}

}  // namespace automation
