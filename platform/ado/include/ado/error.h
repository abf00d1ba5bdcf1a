// Failures of the data-access layer as an automation client sees them: a number and a
// description, never a silent false. Descriptions never carry a password.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ado {

enum class ErrorNumber : int32_t {
    ProviderError = -2147467259,    // the driver refused (0x80004005); its message is the text
    BadConnectionString = 3001,     // arguments of the wrong type, out of range or in conflict
    NotOpen = 3704,                 // operation not allowed when the object is closed
    AlreadyOpen = 3705,             // operation not allowed when the object is open
    NoCurrentRecord = 3021,         // EOF or BOF, or the record was deleted
    ItemNotFound = 3265,            // no item of that name or index in the collection
    TimedOut = -2147217871,         // the data source did not answer in time (0x80040E31)
};

class Error : public std::runtime_error {
public:
    Error(ErrorNumber number, const std::string& description)
        : std::runtime_error(description), number_(static_cast<int32_t>(number)), description_(description) {}

    int32_t number() const { return number_; }
    const std::string& description() const { return description_; }
    bool is(ErrorNumber number) const { return number_ == static_cast<int32_t>(number); }

private:
    int32_t number_;
    std::string description_;
};

}  // namespace ado
