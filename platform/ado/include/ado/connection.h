// A connection to a data source through unixODBC, opened from a connection string in the
// form a data-access client writes ("Data Source=..;User ID=..;Password=.." or "FILEDSN=..").
// A data source name is opened with the user and password as separate arguments, so no value
// can add a keyword; a file data source goes through a connection text, where a value that
// could split it is refused.
#pragma once

#include <sql.h>

#include <string>
#include <string_view>

namespace ado {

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
    bool is_open() const { return connected_; }

    SQLHDBC handle() const { return dbc_; }

    // For the statements of recordsets opened after it is set.
    void set_command_timeout(unsigned seconds) { command_timeout_ = seconds; }
    unsigned command_timeout() const { return command_timeout_; }

private:
    std::string connection_string_;
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    unsigned command_timeout_ = kCommandTimeoutSeconds;
};

}  // namespace ado
