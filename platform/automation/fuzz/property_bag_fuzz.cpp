// Reads the input as a persisted property file (Name=literal lines), the reader every control's
// saved properties go through. A file that loads must save to a file that loads again with the
// same names, types and values: a bag read back is the bag written.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "automation/literal.h"
#include "automation/property_bag.h"
#include "memory_file.h"

using automation::PropertyBag;
using automation::Variant;
using automation::VarType;

namespace {

// Equal values; two NaNs of R8 count as equal (they are the same value written twice).
bool same(const Variant& a, const Variant& b) {
    if (a.type() != b.type()) return false;
    if (a.type() == VarType::R8 && std::isnan(a.r8_value())) return std::isnan(b.r8_value());
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::write_input(data, size, "control.props");
    PropertyBag bag;
    try {
        bag = PropertyBag::load_file(path);
    } catch (const std::runtime_error&) {
        return 0;  // a malformed file is refused with the file and line named
    }
    for (const auto& [name, value] : bag.entries()) {
        const std::optional<Variant> found = bag.read(name);
        if (!found || !same(*found, value)) __builtin_trap();
    }

    const std::string saved = fuzzing::scratch_folder() + "/saved.props";
    bag.save_file(saved);
    PropertyBag again;
    try {
        again = PropertyBag::load_file(saved);
    } catch (const std::runtime_error& e) {
        // A saved bag that cannot be read back loses every property of the file.
        std::fprintf(stderr, "saved bag does not load again: %s\n", e.what());
        __builtin_trap();
    }
    if (again.entries().size() != bag.entries().size()) __builtin_trap();
    for (size_t i = 0; i < bag.entries().size(); ++i) {
        const auto& [name, value] = bag.entries()[i];
        const auto& [name_again, value_again] = again.entries()[i];
        if (name != name_again || !same(value, value_again)) {
            std::fprintf(stderr, "%s=%s read back as %s=%s\n", name.c_str(),
                         automation::format_literal(value).c_str(), name_again.c_str(),
                         automation::format_literal(value_again).c_str());
            __builtin_trap();
        }
    }
    return 0;
}
