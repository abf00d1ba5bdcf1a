/*
 * Builds the automation error type: each error carries a numeric code, a description and a source,
 * and also passes the description to std::runtime_error so that what() reports it. Every
 * constructor ends in the numeric one, and the code-only form takes its text from standard_text.
 */
#include "automation/error.h"

#include <utility>

namespace automation {

// Maps a number to its fixed English text; a number with no case here yields an empty string.
std::string Error::standard_text(int32_t number) {
    switch (static_cast<ErrorCode>(number)) {
    case ErrorCode::InvalidProcedureCall: return "Invalid procedure call or argument";
    case ErrorCode::Overflow: return "Overflow";
    case ErrorCode::OutOfMemory: return "Out of memory";
    case ErrorCode::TypeMismatch: return "Type mismatch";
    case ErrorCode::CannotCreateObject: return "ActiveX component can't create object";
    case ErrorCode::AutomationError: return "Automation error";
    case ErrorCode::InvalidPropertyValue: return "Invalid property value";
    case ErrorCode::PropertyReadOnly: return "Property is read-only";
    case ErrorCode::NotSupported: return "Object doesn't support this property or method";
    case ErrorCode::WrongArgumentCount:
        return "Wrong number of arguments or invalid property assignment";
    }
    return {};
}

Error::Error(ErrorCode code) : Error(code, standard_text(static_cast<int32_t>(code))) {}

Error::Error(ErrorCode code, std::string description, std::string source)
    : Error(static_cast<int32_t>(code), std::move(description), std::move(source)) {}

Error::Error(int32_t number, std::string description, std::string source)
    : std::runtime_error(description),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)) {}

}  // namespace automation
