#include "ado/connection.h"

#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "ado/connection_string.h"
#include "ado/error.h"
#include "ado/server_keepalive.h"
#include "diagnostics.h"
#include "odbctext/odbc_connect_text.h"

namespace ado {
namespace {

bool Holds(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

// A connection text value, in ODBC braces when it needs them. Some drivers read no braces, so a
// value that holds ';' is refused rather than trusted to them.
std::string Braced(std::string_view keyword, std::string_view value) {
    if (Holds(value, ";")) {
        throw Error(ErrorNumber::BadConnectionString,
                    "The " + std::string(keyword) + " value holds a ';', which a file data source connection cannot carry.");
    }
    return odbctext::BracedValue(value);
}

// A connection text for a PostgreSQL data source with the keep-alive options; "" when a value
// could add a keyword (the driver reads no braces in the data source and user names).
std::string PostgresConnectText(const ConnectionProperties& p, const KeepaliveSettings& keepalive) {
    if (!odbctext::IsPlainValue(p.data_source) || !odbctext::IsPlainValue(p.user_id) || Holds(p.password, ";"))
        return "";
    std::string text = "DSN=" + p.data_source + ";";
    if (!p.user_id.empty()) text += "UID=" + p.user_id + ";";
    if (!p.password.empty()) text += "PWD=" + Braced("Password", p.password) + ";";
    return text + "pqopt={" + KeepaliveOptions(keepalive) + "};";
}

std::mutex g_timeouts_lock;
Timeouts g_timeouts;
std::atomic<int> g_given_up{0};

}  // namespace

Timeouts ProcessTimeouts() {
    std::lock_guard lock(g_timeouts_lock);
    return g_timeouts;
}

void SetProcessTimeouts(const Timeouts& timeouts) {
    std::lock_guard lock(g_timeouts_lock);
    g_timeouts = timeouts;
}

// Made and freed on the connection's thread; a late call and the freeing posted behind it share
// them.
struct Connection::Handles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    bool counted = false;  // given up: counted until freed

    void free() {
        if (connected) SQLDisconnect(dbc);
        connected = false;
        if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        dbc = SQL_NULL_HDBC;
        if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
        env = SQL_NULL_HENV;
        if (counted) {
            counted = false;
            --g_given_up;
        }
    }
};

Connection::Connection() {
    const Timeouts timeouts = ProcessTimeouts();
    login_timeout_ = timeouts.login_seconds;
    command_timeout_ = timeouts.command_seconds;
    grace_ = timeouts.grace;
}

Connection::~Connection() {
    close();
}

int Connection::given_up_connections() { return g_given_up.load(); }

bool Connection::is_open() const { return handles_ && handles_->connected && !given_up_; }

SQLHDBC Connection::handle() const { return is_open() ? handles_->dbc : SQL_NULL_HDBC; }

std::chrono::milliseconds Connection::command_wait() const {
    // 0 waits without end, as the data-access objects' CommandTimeout does.
    if (command_timeout_ == 0) return std::chrono::hours(24 * 365);
    return std::chrono::seconds(command_timeout_) + grace_;
}

void Connection::open(std::string_view text, std::string_view user, std::string_view password, long) {
    if (is_open()) throw Error(ErrorNumber::AlreadyOpen, "Operation is not allowed when the object is open.");
    // What is left of a connection given up goes first.
    release();
    ConnectionProperties p = ParseConnectionString(text.empty() ? std::string_view(connection_string_) : text);
    if (!user.empty()) p.user_id = user;
    if (!password.empty()) p.password = password;
    if (p.data_source.empty() && p.file_dsn.empty()) {
        throw Error(ErrorNumber::BadConnectionString, "The connection string names no data source.");
    }
    KeepaliveSettings keepalive;
    // A statement may wait for as long as the connection waits for it; 0 leaves the kernel's own.
    keepalive.user_timeout_ms = command_timeout_ == 0 ? 0u : static_cast<unsigned>(command_wait().count());
    std::string connect;
    if (!p.file_dsn.empty()) {
        connect = "FILEDSN=" + Braced("FILEDSN", p.file_dsn) + ";";
        if (!p.user_id.empty()) connect += "UID=" + Braced("User ID", p.user_id) + ";";
        if (!p.password.empty()) connect += "PWD=" + Braced("Password", p.password) + ";";
        connect = WithServerKeepalives(connect, keepalive);
    } else if (IsPostgresDataSource(p.data_source) && !HasOwnPqopt(p.data_source)) {
        // The keep-alives need a connection text; values that a text cannot carry as they are
        // connect without them, as before.
        connect = PostgresConnectText(p, keepalive);
    }

    auto handles = std::make_shared<Handles>();
    auto thread = std::make_unique<os::CallThread>();
    const unsigned login = login_timeout_;
    auto connecting = [handles, p = std::move(p), connect = std::move(connect), login]() mutable {
        const auto fail = [&](const std::string& why) {
            handles->free();
            throw Error(ErrorNumber::ProviderError, why);
        };
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handles->env))) {
            handles->env = SQL_NULL_HENV;
            fail("The ODBC driver manager cannot be used.");
        }
        SQLSetEnvAttr(handles->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, handles->env, &handles->dbc))) {
            handles->dbc = SQL_NULL_HDBC;
            const std::string why = detail::DiagnosticText(SQL_HANDLE_ENV, handles->env);
            fail(why.empty() ? "No connection handle can be had." : why);
        }
        SQLSetConnectAttr(handles->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(login)),
                          0);
        SQLRETURN rc;
        if (!connect.empty()) {
            SQLCHAR out[1024];
            SQLSMALLINT outLength = 0;
            rc = SQLDriverConnect(handles->dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()),
                                  static_cast<SQLSMALLINT>(connect.size()), out, sizeof out, &outLength,
                                  SQL_DRIVER_NOPROMPT);
            std::fill(std::begin(out), std::end(out), SQLCHAR{0});
        } else {
            rc = SQLConnect(handles->dbc, reinterpret_cast<SQLCHAR*>(p.data_source.data()),
                            static_cast<SQLSMALLINT>(p.data_source.size()),
                            reinterpret_cast<SQLCHAR*>(p.user_id.data()), static_cast<SQLSMALLINT>(p.user_id.size()),
                            reinterpret_cast<SQLCHAR*>(p.password.data()),
                            static_cast<SQLSMALLINT>(p.password.size()));
        }
        std::fill(connect.begin(), connect.end(), '\0');
        std::fill(p.password.begin(), p.password.end(), '\0');
        if (!SQL_SUCCEEDED(rc)) {
            const std::string why = detail::DiagnosticText(SQL_HANDLE_DBC, handles->dbc);
            fail(why.empty() ? "The data source cannot be reached." : why);
        }
        handles->connected = true;
    };
    const std::chrono::milliseconds wait = std::chrono::seconds(login_timeout_) + grace_;
    if (!thread->Run(std::move(connecting), wait)) {
        // The late connect frees what it made once it returns.
        handles->counted = true;
        ++g_given_up;
        thread->Post([handles] { handles->free(); });
        throw Error(ErrorNumber::TimedOut, "The data source did not answer within " +
                                               std::to_string((wait.count() + 999) / 1000) + " seconds.");
    }
    handles_ = std::move(handles);
    thread_ = std::move(thread);
    given_up_ = false;
}

void Connection::close() {
    release();
}

void Connection::release() {
    if (!handles_) return;
    std::shared_ptr<Handles> handles = std::move(handles_);
    std::unique_ptr<os::CallThread> thread = std::move(thread_);
    given_up_ = false;
    if (thread->Late()) {
        // The late call may still use the handles: they go once it has returned.
        thread->Post([handles] { handles->free(); });
        return;
    }
    thread->Run([handles] { handles->free(); }, command_wait());
}

void Connection::timed_out(std::chrono::milliseconds wait) {
    if (!given_up_) {
        given_up_ = true;
        handles_->counted = true;
        ++g_given_up;
    }
    throw Error(ErrorNumber::TimedOut, "The database server did not answer within " +
                                           std::to_string((wait.count() + 999) / 1000) +
                                           " seconds; the connection was given up.");
}

void Connection::not_open() {
    throw Error(ErrorNumber::NotOpen,
                "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
}

}  // namespace ado
