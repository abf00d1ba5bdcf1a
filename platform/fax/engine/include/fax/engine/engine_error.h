#pragma once
// Errors of the fax engine: a number that stays the same from release to release and a text
// that names what was wrong (the file, the port, the character). README.md lists them all.
#include <stdexcept>
#include <string>

namespace fax {

enum class EngineErrc {
    FolderInUse = 1001,        // another engine holds the server folder
    FolderUnusable = 1002,     // the server folder cannot be made, opened or locked
    StoreFailed = 1003,        // the log store refused a statement
    SettingsUnwritable = 1004, // the lines file cannot be written
    BadDialNumber = 1010,      // a character that is not a dial character
    BadModemString = 1011,     // init or reset string not one printable line
    NoSuchDevice = 1012,       // device index out of range
    NoSuchLine = 1013,         // no exchange line on that port
    DeviceExists = 1014,       // a device already on that port
    NoSuchLogEntry = 1015,     // no log entry with that id or row
    NoSuchFax = 1016,          // no pending or sending fax with that id
    FileUnreadable = 1017,     // a job file that cannot be opened
    BadDateTime = 1018,        // date not "mm-dd-yyyy" or time not "hh:mm"
    BadJobValue = 1019,        // resolution, retries, interval, priority, queue or port out of range
    NothingToSend = 1020,      // no files and no cover page
    NoSuchQueue = 1021,        // no device with send rights serves that queue
    UnknownOption = 1022,      // server option name unknown
    BadOptionValue = 1023,     // server option value not accepted
    PreparationFailed = 1024,  // the page preparer could not make the fax file
    BadLineNumber = 1025,      // an exchange line number that is empty or not dial characters
};

class EngineError : public std::runtime_error {
public:
    EngineError(EngineErrc code, const std::string& what) : std::runtime_error(what), code_(code) {}
    EngineErrc code() const { return code_; }
    int number() const { return static_cast<int>(code_); }

private:
    EngineErrc code_;
};

} // namespace fax
