// Errors of the word processor as an automation client sees them: a number and a text. Every
// failure of the layer (missing or damaged file, a call the word processor would refuse) is one
// of these, never a silent false.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace docauto {

// The layer's own numbers, chosen in the word processor's style; a caller may show them.
enum class ErrorNumber : int32_t {
    ServerUnavailable = 462,     // the application was quit
    CommandFailed = 4198,        // a request the layer cannot carry out
    NoDocumentOpen = 4248,       // no document is open
    NotAvailable = 4605,         // a call not available in the current state
    ValueOutOfRange = 4608,      // an argument out of its range
    WrongArgumentCount = 450,    // too many macro arguments
    FileNotFound = 5174,         // the file does not exist
    CannotOpenFile = 5121,       // the file exists but cannot be read
    CorruptFile = 5792,          // a damaged archive or XML part
    NotADocument = 5180,         // not an Office Open XML word-processing package
    BinaryFormat = 5181,         // a Word 97-2003 binary file
    SaveFailed = 5153,           // the letter could not be written
    OpenFailed = 5154,           // the desktop could not open the letter
    ObjectDeleted = 5825,        // a handle to a closed document
    MacroNotFound = -2147352573, // "Unable to run the specified macro" (0x80020003)
};

class AutomationError : public std::runtime_error {
public:
    AutomationError(ErrorNumber number, const std::string& description)
        : std::runtime_error(description), number_(static_cast<int32_t>(number)),
          description_(description) {}

    int32_t number() const { return number_; }
    const std::string& description() const { return description_; }
    bool is(ErrorNumber number) const { return number_ == static_cast<int32_t>(number); }

private:
    int32_t number_;
    std::string description_;
};

}  // namespace docauto
