// Persisted properties: a control saves its properties by name into a bag and loads them
// back; a host keeps the bag, for instance in a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/variant.h"

namespace automation {

class PropertyBag {
public:
    // Names match without regard to case; a missing name gives nothing.
    std::optional<Variant> read(std::string_view name) const;
    // Stores the value (a reference is stored as its target's value). Objects cannot be
    // stored: Error 13.
    void write(std::string_view name, const Variant& value);
    const std::vector<std::pair<std::string, Variant>>& entries() const { return entries_; }

    // Files hold one "Name=value" line per property, values written as literals
    // (automation/literal.h), e.g. StartDate=#2026-03-07#. Saving replaces the file whole;
    // loading a missing or malformed file throws std::runtime_error naming the file and line.
    static PropertyBag load_file(const std::filesystem::path& path);
    void save_file(const std::filesystem::path& path) const;

private:
    std::vector<std::pair<std::string, Variant>> entries_;
};

// Offered by controls whose properties a host persists.
class PersistPropertyBag {
public:
    virtual ~PersistPropertyBag() = default;
    virtual void init_new() = 0;                        // every property to its default
    virtual void load(const PropertyBag& bag) = 0;      // missing names take their defaults
    virtual void save(PropertyBag& bag, bool clear_dirty) = 0;
    virtual bool is_dirty() const = 0;                  // modified since the last load/save
};

}  // namespace automation
