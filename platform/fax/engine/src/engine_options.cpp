// The server options: which there are, what each takes, what each is when not set.
#include "fax_engine_impl.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

namespace fax {

namespace {

struct OptionRule {
    const char* name;
    const char* fallback;
};
// The only options there are, each with the value read when none is stored.
constexpr OptionRule kOptions[] = {
    {"AutoReceive", "OFF"},
    {"BannerFont", "Arial"},
    {"BannerSize", "12"},
};

// Names are matched without regard to case.
const OptionRule* find_option(const std::string& name) {
    for (const OptionRule& rule : kOptions)
        if (strcasecmp(rule.name, name.c_str()) == 0) return &rule;
    return nullptr;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string FaxEngine::Impl::server_option(const std::string& name) const {
    const OptionRule* rule = find_option(name);
    if (!rule) throw EngineError(EngineErrc::UnknownOption, "There is no server option \"" + name + "\"");
    std::lock_guard lk(m_);
    // Stored and read under the table's spelling, so "autoreceive" and "AutoReceive" name the same
    // value.
    return store_.option(rule->name).value_or(rule->fallback);
}

void FaxEngine::Impl::set_server_option(const std::string& name, const std::string& value) {
    const OptionRule* rule = find_option(name);
    if (!rule) throw EngineError(EngineErrc::UnknownOption, "There is no server option \"" + name + "\"");
    std::string stored = value;
    const std::string option = rule->name;
    if (option == "AutoReceive") {
        // The value is stored in upper case, e.g. "on" is stored as "ON", which is what start_call
        // compares with.
        stored = upper(value);
        if (stored != "ON" && stored != "OFF")
            throw EngineError(EngineErrc::BadOptionValue, "AutoReceive takes \"ON\" or \"OFF\"");
    } else if (option == "BannerSize") {
        char* end = nullptr;
        const long size = std::strtol(value.c_str(), &end, 10);
        // The whole text must be a number, so "12pt" is refused. strtol skips leading blanks and a
        // sign, so " +12" is accepted and stored as "12".
        if (value.empty() || *end != '\0' || size < 4 || size > 72)
            throw EngineError(EngineErrc::BadOptionValue, "BannerSize takes a point size from 4 to 72");
        stored = std::to_string(size);
    } else if (!is_printable_line(value)) {
        throw EngineError(EngineErrc::BadOptionValue, option + " takes one line of printable characters");
    }
    {
        std::lock_guard lk(m_);
        store_.set_option(option, stored);
    }
    cv_.notify_all(); // AutoReceive may let a waiting call through
}

} // namespace fax
