// corvhost's script reader on any bytes: each line is read into a command as the host reads
// it before running it (verb, words, the text as typed), the COMMAND of "on EVENT do COMMAND"
// into its own command, every word that can be a value through the value literals, and the
// words of the mouse and key commands into their input. A line gives a command or the reason
// it is malformed, never a crash; nothing here needs a window.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "automation/literal.h"
#include "command.h"
#include "input_words.h"

namespace {

bool lower_case(const std::string& verb) {
    return std::none_of(verb.begin(), verb.end(), [](unsigned char c) { return std::isupper(c); });
}

void read_words(const corvhost::Command& command) {
    if (!lower_case(command.verb)) __builtin_trap();
    for (const std::string& word : command.words) {
        if (word.empty()) __builtin_trap();  // scripts index a word's first character
        // Names are not values: only words that may be one are read (a refusal is an exception,
        // which costs more than all the rest of a line).
        const char first = word.front();
        if (std::string_view("\"#+-.0123456789").find(first) == std::string_view::npos &&
            word != "empty" && word != "null" && word != "true" && word != "false")
            continue;
        try {
            (void)automation::parse_literal(word);
        } catch (const std::invalid_argument&) {
        }
    }
    const std::string& v = command.verb;
    try {
        if (v == "click" || v == "dblclick" || v == "mousedown" || v == "mouseup" ||
            v == "mousemove")
            (void)corvhost::parse_mouse(command.words);
        else if (v == "key" && command.words.size() == 1)
            (void)corvhost::parse_key(command.words[0]);
        else if (v == "proppage" && command.words.size() == 2 && command.words[0] == "key")
            (void)corvhost::parse_key(command.words[1]);
    } catch (const std::invalid_argument&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        corvhost::Command command;
        try {
            command = corvhost::parse_command(line, number);
        } catch (const std::invalid_argument&) {
            continue;
        }
        if (command.verb.empty()) {
            if (!command.words.empty()) __builtin_trap();
            continue;
        }
        if (command.line != number) __builtin_trap();
        read_words(command);
        if (command.verb == "on" && command.words.size() >= 3) {
            const std::vector<std::string> handler(command.words.begin() + 2, command.words.end());
            read_words(corvhost::command_from_words(handler, number));
        }
    }
    return 0;
}
