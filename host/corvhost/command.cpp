/*
 * Turns one script line into a Command. parse_command skips blank and comment lines, has
 * command_from_words build the verb and words, then replaces rest with the raw text after the verb
 * so echoes show the line as typed.
 */
#include "command.h"

#include <algorithm>
#include <cctype>

#include "automation/literal.h"

namespace corvhost {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// Throws from split_words propagate, so callers must catch an unterminated quote themselves.
Command parse_command(const std::string& text, int line) {
    const size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos || text[start] == '#' || text.compare(start, 2, "//") == 0)
        return {};
    Command command = command_from_words(automation::split_words(text), line);
    const size_t verb_end = text.find_first_of(" \t", start);
    // A verb standing alone keeps the rest built from the words.
    if (verb_end != std::string::npos) {
        const size_t rest = text.find_first_not_of(" \t", verb_end);
        if (rest != std::string::npos) {
            command.rest = text.substr(rest);
            // Trailing blanks and a carriage return are dropped so echoes end cleanly on lines
            // read from files with CRLF endings.
            while (!command.rest.empty() && (command.rest.back() == '\r' || command.rest.back() == ' '))
                command.rest.pop_back();
        }
    }
    return command;
}

Command command_from_words(const std::vector<std::string>& words, int line) {
    Command command;
    command.line = line;
    if (words.empty()) return command;
    command.verb = lower(words.front());
    command.words.assign(words.begin() + 1, words.end());
    // Joined by single spaces, e.g. words "a" and "b" give "a b".
    for (const std::string& w : command.words) command.rest += (command.rest.empty() ? "" : " ") + w;
    return command;
}

}  // namespace corvhost
