// The words of a corvhost command read as the script means them, and the fault a command
// reports when they do not fit (std::invalid_argument, printed "error: line N: TEXT").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "command.h"

namespace corvhost {

[[noreturn]] void fault(const std::string& what);

// "usage: USAGE" unless the command has from least to most words.
void expect_words(const Command& c, std::size_t least, std::size_t most, std::string_view usage);

// A whole number as scripts write it: decimal, or 0x... for colours.
int number_of(const std::string& word);

std::string lower(std::string text);

// A file name or text as a word: quoted with the script's escapes, or bare.
std::string path_word(const std::string& word);

}  // namespace corvhost
