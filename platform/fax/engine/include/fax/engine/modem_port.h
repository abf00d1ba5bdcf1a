#pragma once
// A line of the exchange offered to other fax programs on this machine as a Class 1 fax modem
// on a pseudo-terminal (spandsp T.31). The program talks AT commands on the terminal; the
// modem's audio goes to the exchange. Flow control is XON/XOFF plus not reading the terminal
// while the modem's transmit buffer is full, so a writer blocks as it would on a serial line.
#include <memory>
#include <optional>
#include <string>

namespace fax {

class ModemPort {
public:
    ModemPort(); // EngineError FolderUnusable when no pseudo-terminal can be had
    ~ModemPort();
    ModemPort(const ModemPort&) = delete;
    ModemPort& operator=(const ModemPort&) = delete;

    // The terminal the other program opens, e.g. "/dev/pts/7".
    const std::string& device_path() const;

    // Passes what the program wrote to the modem and what the modem said back to the program.
    void service();

    // What the program asked of the line since the last look.
    std::optional<std::string> take_dial_request(); // ATD: the number
    bool take_answer_request();                     // ATA, or an automatic answer
    bool take_hangup_request();                     // ATH, or the program went away
    // Line events for the modem: the call rings, the far end answered, it hung up ...
    void ring();
    void far_end_answered();  // our call, dialled by the program, was answered
    void answered_locally();  // the program's answer took the ringing call
    void far_end_busy();
    void far_end_no_answer();
    void far_end_hung_up();

    // 20 ms of audio each way.
    int tx(short* samples, int count);
    void rx(short* samples, int count);

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace fax
