#include "automation/registry.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "automation/type_info.h"
#include "whole_file.h"

namespace automation {
namespace {

std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

bool hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool valid_prog_id(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool one_line(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos && trim(text) == text;
}

// Serialises the writers of one registry file, across processes.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& registry) {
        std::error_code ec;
        if (registry.has_parent_path()) std::filesystem::create_directories(registry.parent_path(), ec);
        const std::string lock = registry.string() + ".lock";
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) throw std::runtime_error("cannot lock the class registry " + lock);
        ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

std::vector<ClassEntry> parse(const std::filesystem::path& path, const std::string& content) {
    std::vector<ClassEntry> entries;
    std::istringstream lines(content);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        const std::string line = trim(raw);
        if (line.empty() || line.front() == ';') continue;
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": " + why);
        };
        if (line.front() == '[') {
            if (line.back() != ']') fail("unclosed section");
            const auto clsid = normalize_clsid(std::string_view(line).substr(1, line.size() - 2));
            if (!clsid) fail("not a class identifier: " + line);
            entries.push_back(ClassEntry{*clsid, {}, {}, {}, {}});
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) fail("expected Key=value");
        if (entries.empty()) fail("a value before the first class");
        const std::string key = trim(std::string_view(line).substr(0, equals));
        const std::string value = trim(std::string_view(line).substr(equals + 1));
        ClassEntry& entry = entries.back();
        if (names_equal(key, "ProgID")) entry.prog_id = value;
        else if (names_equal(key, "Name")) entry.name = value;
        else if (names_equal(key, "Library")) entry.library = value;
        else if (names_equal(key, "Program")) entry.program = value;
        // other keys belong to newer writers and are kept out of the way
    }
    return entries;
}

std::string serialise(const std::vector<ClassEntry>& entries) {
    std::string out = "; Corvane class registry: written by the libraries' register entry points\n";
    for (const ClassEntry& e : entries) {
        out += "\n[" + e.clsid + "]\n";
        out += "ProgID=" + e.prog_id + "\n";
        if (!e.name.empty()) out += "Name=" + e.name + "\n";
        if (!e.library.empty()) out += "Library=" + e.library.string() + "\n";
        if (!e.program.empty()) out += "Program=" + e.program.string() + "\n";
    }
    return out;
}

std::vector<ClassEntry> load(const std::filesystem::path& path) {
    const auto content = detail::read_whole_file(path);
    return content ? parse(path, *content) : std::vector<ClassEntry>{};
}

}  // namespace

std::optional<std::string> normalize_clsid(std::string_view text) {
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
    if (const char* file = std::getenv("CORVANE_REGISTRY"); file && *file) return file;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "corvane" / "registry.ini";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "corvane" /
           "registry.ini";
}

Registry::Registry(std::filesystem::path path) : path_(std::move(path)) {}

void Registry::register_class(const ClassEntry& given) const {
    ClassEntry entry = given;
    const auto clsid = normalize_clsid(given.clsid);
    if (!clsid) throw std::invalid_argument("not a class identifier: " + given.clsid);
    entry.clsid = *clsid;
    if (!valid_prog_id(entry.prog_id)) throw std::invalid_argument("bad ProgID: " + entry.prog_id);
    if (!one_line(entry.name)) throw std::invalid_argument("bad class name: " + entry.name);
    if (entry.library.empty() == entry.program.empty())
        throw std::invalid_argument("a class needs either a library or a program: " + entry.prog_id);
    for (const auto* file : {&entry.library, &entry.program}) {
        if (!file->empty() && (!file->is_absolute() || !one_line(file->string())))
            throw std::invalid_argument("the server path must be absolute: " + file->string());
    }

    FileLock lock(path_);
    std::vector<ClassEntry> entries = load(path_);
    bool replaced = false;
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
    detail::write_whole_file(path_, serialise(entries));
}

bool Registry::unregister_class(std::string_view clsid_text) const {
    const auto clsid = normalize_clsid(clsid_text);
    if (!clsid) return false;
    FileLock lock(path_);
    std::vector<ClassEntry> entries = load(path_);
    const auto removed = std::erase_if(entries, [&](const ClassEntry& e) { return e.clsid == *clsid; });
    if (removed == 0) return false;
    detail::write_whole_file(path_, serialise(entries));
    return true;
}

std::optional<ClassEntry> Registry::find(std::string_view key) const {
    const auto clsid = normalize_clsid(key);
    for (ClassEntry& e : load(path_)) {
        if ((clsid && e.clsid == *clsid) || names_equal(e.prog_id, key)) return e;
    }
    return std::nullopt;
}

std::vector<ClassEntry> Registry::classes() const { return load(path_); }

}  // namespace automation
