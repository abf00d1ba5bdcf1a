// The zip archive under an Office Open XML file. Entries not replaced are copied into the new
// archive still compressed, so saving costs only the parts that changed.
#pragma once

#include <zip.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace docauto::detail {

class ZipPackage {
public:
    // Opens the archive held in `bytes`; `display_name` names it in errors (CorruptFile).
    ZipPackage(std::string bytes, const std::string& display_name);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    // Part names compare without regard to case, as packages require.
    bool has(const std::string& name) const;
    std::string read(const std::string& name) const;
    void write(const std::string& name, std::string data);
    // A name for a new entry "<stem><n><extension>" that no entry has yet.
    std::string unused_name(const std::string& stem, const std::string& extension) const;

    // The whole archive with every change; throws AutomationError(SaveFailed).
    std::string to_bytes() const;

private:
    struct Entry {
        std::string name;
        std::optional<zip_uint64_t> source_index;  // still in the original archive
        std::optional<std::string> data;            // replaced or new
    };
    const Entry* find(const std::string& name) const;
    void refuse_unreadable_entry(zip_uint64_t index, const std::string& name) const;

    std::string display_name_;
    std::unique_ptr<std::string> bytes_;  // the archive reads from these bytes
    zip_t* archive_ = nullptr;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> by_name_;  // lower-cased name -> entry
};

std::string lower_ascii(std::string text);

}  // namespace docauto::detail
