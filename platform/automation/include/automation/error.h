// Automation errors as script hosts see them: an error number with its text and, for errors a
// control raises itself, the source that raised it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace automation {

// The standard error numbers the layer raises; a control may raise any other number too.
enum class ErrorCode : int32_t {
    InvalidProcedureCall = 5,    // "Invalid procedure call or argument"
    Overflow = 6,                // "Overflow"
    OutOfMemory = 7,             // "Out of memory"
    TypeMismatch = 13,           // "Type mismatch"
    CannotCreateObject = 429,    // "ActiveX component can't create object"
    AutomationError = 440,       // "Automation error": a failure that carries no number of its own
    InvalidPropertyValue = 380,  // "Invalid property value"
    PropertyReadOnly = 383,      // "Property is read-only"
    NotSupported = 438,          // "Object doesn't support this property or method"
    WrongArgumentCount = 450,    // "Wrong number of arguments or invalid property assignment"
};

class Error : public std::runtime_error {
public:
    // A standard error with its standard text.
    explicit Error(ErrorCode code);
    // A standard error with a text of the raiser's own (e.g. 380 with a fixed message).
    Error(ErrorCode code, std::string description, std::string source = {});
    // An error a control raises itself, with any number.
    Error(int32_t number, std::string description, std::string source = {});

    int32_t number() const { return number_; }
    const std::string& description() const { return description_; }
    const std::string& source() const { return source_; }
    // The HRESULT a COM client would have seen: 0x800A0000 | number.
    uint32_t hresult() const { return 0x800A0000u | (static_cast<uint32_t>(number_) & 0xFFFFu); }

    bool is(ErrorCode code) const { return number_ == static_cast<int32_t>(code); }

    // The standard text of a standard number, "" for others.
    static std::string standard_text(int32_t number);

private:
    int32_t number_;
    std::string description_;
    std::string source_;
};

}  // namespace automation
