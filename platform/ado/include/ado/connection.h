// A connection to a data source through unixODBC, opened from a connection string in the
// form a data-access client writes ("Data Source=..;User ID=..;Password=.." or "FILEDSN=..").
// A data source name is opened with the user and password as separate arguments, so no value
// can add a keyword; a file data source goes through a connection text, where a value that
// could split it is refused.
//
// Every driver call runs on the connection's own thread, and the caller waits for it up to the
// driver's time-out (the login time-out for opening, the command time-out for statements) and a
// grace for the server's own answer. A server that stopped answering never enforces its
// time-outs: past the wait the connection is given up (Error TimedOut), the late call is left
// on that thread, which frees the connection once the call has returned, and the connection
// can be opened again.
#pragma once

#include <sql.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "os/call_thread.h"

namespace ado {

// The waits of this process's connections, taken when a connection is made. The defaults are
// the data-access objects' ConnectionTimeout and CommandTimeout; tests shorten them.
struct Timeouts {
    unsigned login_seconds = 15;
    unsigned command_seconds = 30;
    std::chrono::milliseconds grace{5000};
};
Timeouts ProcessTimeouts();
void SetProcessTimeouts(const Timeouts& timeouts);

class Connection {
public:
    static constexpr unsigned kLoginTimeoutSeconds = 15;
    // How long a statement may run before the driver gives up on it, as the data-access
    // objects' CommandTimeout; 0 waits without end.
    static constexpr unsigned kCommandTimeoutSeconds = 30;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void set_connection_string(std::string text) { connection_string_ = std::move(text); }
    const std::string& connection_string() const { return connection_string_; }

    // Opens with the connection string, or with `text` when it is not empty; a user or password
    // given here wins over the string's. Options are accepted and unused (-1: none).
    void open(std::string_view text = {}, std::string_view user = {}, std::string_view password = {},
              long options = -1);
    // Closing a closed connection does nothing.
    void close();
    // Open, and not given up.
    bool is_open() const;

    SQLHDBC handle() const;

    // For the statements of recordsets opened after it is set.
    void set_command_timeout(unsigned seconds) { command_timeout_ = seconds; }
    unsigned command_timeout() const { return command_timeout_; }

    // Runs a driver call on the connection's thread, waiting for it up to the command time-out
    // and the grace. The call owns what it uses (values, shared pointers): it may outlive the
    // wait. Error(NotOpen) on a connection that is not open, Error(TimedOut) when the wait
    // passes (the connection is then given up).
    template <class Call>
    std::invoke_result_t<Call&> run(Call call);

    // Connections given up whose handles are not freed yet, in this process.
    static int given_up_connections();

private:
    struct Handles;
    [[noreturn]] void timed_out(std::chrono::milliseconds wait);
    [[noreturn]] static void not_open();
    std::chrono::milliseconds command_wait() const;
    // Frees the handles: now, or after a late call.
    void release();

    std::string connection_string_;
    std::shared_ptr<Handles> handles_;
    std::unique_ptr<os::CallThread> thread_;
    bool given_up_ = false;
    unsigned login_timeout_;
    unsigned command_timeout_;
    std::chrono::milliseconds grace_;
};

template <class Call>
std::invoke_result_t<Call&> Connection::run(Call call) {
    using Result = std::invoke_result_t<Call&>;
    if (!is_open()) not_open();
    const std::chrono::milliseconds wait = command_wait();
    if constexpr (std::is_void_v<Result>) {
        if (!thread_->Run(std::move(call), wait)) timed_out(wait);
    } else {
        std::optional<Result> result = os::RunFor(*thread_, std::move(call), wait);
        if (!result) timed_out(wait);
        return std::move(*result);
    }
}

}  // namespace ado
