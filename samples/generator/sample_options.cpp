/*
 * Turns the command-line words into GeneratorOptions and supplies the help text. parse_options
 * reads the arguments left to right. --help or -h returns at once, --replace stands alone, and
 * every other option takes the next word as its value. Numbers go through number, and a data
 * source name is lowered and then checked by valid_dsn. After the loop the two required paths are
 * checked and the counts go to check_plan_options, so every failure reaches the caller as
 * std::invalid_argument.
 */
#include "sample_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace samples::generator {

namespace {

// from_chars must use up the whole text, so "12x" or " 12" is rejected, and so is a value outside
// N's range. An unsigned N such as the seed also refuses a leading '-'.
template <typename N>
N number(const std::string& option, const std::string& text) {
    N value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(option + " needs a whole number, not '" + text + "'");
    return value;
}

// Only sees text that parse_options has already lowered, so upper-case letters never reach it. The
// length must be 1 to 32.
bool valid_dsn(const std::string& name) {
    return !name.empty() && name.size() <= 32 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) {
               return std::islower(c) || std::isdigit(c) || c == '_' || c == '-' || c == '.';
           });
}

}  // namespace

std::ostream& operator<<(std::ostream& os, Backend driver) {
    return os << (driver == Backend::SQLite ? "SQLite" : "PostgreSQL");
}

GeneratorOptions parse_options(const std::vector<std::string>& args) {
    GeneratorOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns before the later words are read, so bad options after it and the --database and
        // --docbase checks are all skipped.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (a == "--replace") {
            o.replace = true;
            continue;
        }
        // Any other word, even an unknown one, must have a value after it, so a lone unknown
        // option as the last word reports "needs a value".
        if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--driver") {
            if (v == "sqlite") o.driver = Backend::SQLite;
            else if (v == "postgresql") o.driver = Backend::PostgreSQL;
            else throw std::invalid_argument("--driver must be sqlite or postgresql, not '" + v + "'");
        } else if (a == "--database") {
            o.database = v;
        } else if (a == "--docbase") {
            o.docbase = v;
        } else if (a == "--cabinets") {
            o.plan.cabinets = number<int>(a, v);
        } else if (a == "--folders") {
            o.plan.folders = number<int>(a, v);
        } else if (a == "--documents") {
            o.plan.documents = number<int>(a, v);
        } else if (a == "--seed") {
            o.plan.seed = number<uint64_t>(a, v);
        } else if (a == "--dsn") {
            // Lowered before the check, so "Corvane_Sample" is stored as "corvane_sample", while
            // an error quotes the word as typed.
            std::string lower = v;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (!valid_dsn(lower))
                throw std::invalid_argument("--dsn takes up to 32 letters, digits, '_', '-' or '.', not '" + v + "'");
            o.dsn = lower;
        } else if (a == "--odbc-ini") {
            o.odbc_ini = v;
        } else {
            throw std::invalid_argument("unknown option '" + a + "'");
        }
    }
    // Checked only after the loop, so options may come in any order, and a repeated option keeps
    // its last value.
    if (o.database.empty()) throw std::invalid_argument("--database is required");
    if (o.docbase.empty()) throw std::invalid_argument("--docbase is required");
    check_plan_options(o.plan);
    return o;
}

std::string usage_text() {
    return "usage: corv_samplegen --database PATH|NAME --docbase DIR [options]\n"
           "Makes a sample document base: the tables, document files and icons.\n"
           "  --driver sqlite|postgresql  database kind (default sqlite)\n"
           "  --database PATH|NAME        SQLite file, or a database of the scripts/pg-start cluster\n"
           "  --docbase DIR               folder for the document files (new or empty)\n"
           "  --cabinets N                number of cabinets, 1 to 200 (default 9)\n"
           "  --folders N                 folders in each cabinet that has folders (default 6)\n"
           "  --documents N               documents in all (default 60)\n"
           "  --seed N                    the same seed gives the same base (default 1)\n"
           "  --dsn NAME                  data source name, lower case (default corvane_sample)\n"
           "  --odbc-ini FILE             add the data source to FILE instead of printing it\n"
           "  --replace                   replace a base made before at the same places\n";
}

}  // namespace samples::generator
