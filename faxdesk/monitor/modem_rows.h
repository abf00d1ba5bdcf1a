// The texts of the modem window: the column titles, one modem's row, and a modem string as its
// field shows it.
#pragma once

#include <optional>
#include <string>

namespace faxdesk {

// "Port | Class", 37 blanks, "|  Send | Receive | Queue".
std::string ModemColumnTitles();

// The class part of a modem's description: the text before its first capital "M" ("Class 1,2 "
// of "Class 1,2 Modem on Port 1"); the whole text when it has none.
std::string ModemClassPart(const std::string& description);

struct ModemRowValues {
    int port = 0;
    std::string description;
    bool send = false, receive = false;
    int queue = 0;
};
// " " and the port after its sign position, "  | ", the class part, 27 blanks and "| ", the send
// and receive marks, the queue after its sign position.
std::string ModemRowText(const ModemRowValues& modem);

// Blanks removed at both ends (only blanks, as the modem strings are compared).
std::string TrimBlanks(const std::string& text);

// An init or reset string as its field shows it: without blanks at its ends and cut before its
// first carriage return.
std::string ModemFieldText(const std::string& stored);

// The number a queue or port text holds, or none when it is not a number.
std::optional<double> NumberOf(const std::string& text);

}  // namespace faxdesk
