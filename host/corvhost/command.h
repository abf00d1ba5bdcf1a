// One line of a corvhost script: a verb and its words, as typed.
#pragma once

#include <string>
#include <vector>

namespace corvhost {

struct Command {
    std::string verb;                // lower case: "create", "set", "call" ...
    std::vector<std::string> words;  // the words after the verb, quotes kept
    std::string rest;                // the text after the verb, as typed (for echo)
    int line = 0;                    // 1-based line in its script, 0 for a nested command
};

// Nothing (an empty verb) for a blank line or a comment ("#" or "//" first). Throws
// std::invalid_argument for an unterminated quote.
Command parse_command(const std::string& text, int line);
// A command made of words already split (the COMMAND of "on EVENT do COMMAND").
Command command_from_words(const std::vector<std::string>& words, int line);

}  // namespace corvhost
