#include "odbc_link.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace {

std::mutex g_waitsLock;
DbWaits g_waits;
std::atomic<int> g_givenUpLinks{0};

}  // namespace

DbWaits ProcessDbWaits() {
    std::lock_guard lock(g_waitsLock);
    return g_waits;
}

void SetProcessDbWaits(const DbWaits& waits) {
    std::lock_guard lock(g_waitsLock);
    g_waits = waits;
}

// Made and freed on the link's thread (or by the last holder when no call is late); a late call
// and the freeing posted behind it share them.
struct COdbcLink::Handles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    bool counted = false;  // given up: counted in GivenUpLinks until freed

    void Free() {
        if (dbc != SQL_NULL_HDBC) {
            // Disconnecting frees the statements still allocated on the connection.
            if (connected) SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            dbc = SQL_NULL_HDBC;
        }
        connected = false;
        if (env != SQL_NULL_HENV) {
            SQLFreeHandle(SQL_HANDLE_ENV, env);
            env = SQL_NULL_HENV;
        }
        if (counted) {
            counted = false;
            --g_givenUpLinks;
        }
    }
};

COdbcLink::COdbcLink(unsigned loginTimeoutSeconds, unsigned queryTimeoutSeconds, std::chrono::milliseconds grace)
    : m_loginTimeout(loginTimeoutSeconds),
      m_queryTimeout(queryTimeoutSeconds),
      m_grace(grace),
      m_handles(std::make_shared<Handles>()) {}

COdbcLink::~COdbcLink() { FreeHandles(); }

int COdbcLink::GivenUpLinks() { return g_givenUpLinks.load(); }

SQLHDBC COdbcLink::Dbc() const { return m_handles ? m_handles->dbc : SQL_NULL_HDBC; }

std::chrono::milliseconds COdbcLink::Limit(Wait wait) const {
    const unsigned seconds = wait == Wait::Login ? m_loginTimeout : m_queryTimeout;
    return std::chrono::seconds(seconds) + m_grace;
}

void COdbcLink::Connect(std::string connectText, bool readOnly) {
    if (m_connected || m_closed || m_givenUp) throw CDbException(SQL_ERROR, "The link is in use already.", "");
    const std::shared_ptr<Handles> handles = m_handles;
    const unsigned loginTimeout = m_loginTimeout;
    auto connect = [handles, text = std::move(connectText), loginTimeout, readOnly]() mutable {
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handles->env);
        if (!SQL_SUCCEEDED(rc)) {
            handles->env = SQL_NULL_HENV;
            throw CDbException(rc, "Cannot allocate an ODBC environment.", "");
        }
        SQLSetEnvAttr(handles->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        rc = SQLAllocHandle(SQL_HANDLE_DBC, handles->env, &handles->dbc);
        if (!SQL_SUCCEEDED(rc)) {
            handles->dbc = SQL_NULL_HDBC;
            throw CDbException::FromHandle(SQL_HANDLE_ENV, handles->env, rc);
        }
        // The login time-out only counts when it is set before the connection opens.
        SQLSetConnectAttr(handles->dbc, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(loginTimeout)), 0);
        if (readOnly) {
            SQLSetConnectAttr(handles->dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
        }
        std::vector<SQLCHAR> in(text.begin(), text.end());
        in.push_back('\0');
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        rc = SQLDriverConnect(handles->dbc, nullptr, in.data(), static_cast<SQLSMALLINT>(text.size()), out,
                              sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
        // The texts may hold the password: they are dropped at once.
        std::fill(std::begin(out), std::end(out), SQLCHAR{0});
        std::fill(in.begin(), in.end(), SQLCHAR{0});
        std::fill(text.begin(), text.end(), '\0');
        if (!SQL_SUCCEEDED(rc)) throw CDbException::FromHandle(SQL_HANDLE_DBC, handles->dbc, rc);
        handles->connected = true;
        // Recordsets ask this for every statement; it cannot change while the connection lasts.
        SQLUINTEGER extensions = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(handles->dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr)))
            extensions = 0;
        return extensions;
    };
    std::optional<SQLUINTEGER> extensions = os::RunFor(m_thread, std::move(connect), Limit(Wait::Login));
    if (!extensions) ThrowTimedOut(Wait::Login);
    m_getDataExtensions = *extensions;
    m_connected = true;
}

void COdbcLink::Close() {
    // A link given up may still be in use by a thread left in a driver call: its handles go
    // when the last holder lets go of the link.
    if (m_givenUp) return;
    FreeHandles();
}

void COdbcLink::FreeHandles() {
    if (!m_handles) return;
    m_closed = true;
    std::shared_ptr<Handles> handles = std::move(m_handles);
    auto free = [handles] { handles->Free(); };
    if (m_thread.Late() || m_thread.OnThread()) {
        // The late call may still use the handles: they go once it has returned. On the link's
        // own thread (its last holder was a call), they go after the calls queued before.
        m_thread.Post(std::move(free));
        return;
    }
    // No call runs now, so the handles can be looked at here: without any, nothing calls the
    // driver.
    if (handles->env == SQL_NULL_HENV) {
        handles->Free();
        return;
    }
    // A freeing that outlasts its wait finishes on the link's thread.
    m_thread.Run(std::move(free), Limit(Wait::Query));
}

void COdbcLink::Post(std::function<void()> call) {
    if (Usable()) m_thread.Post(std::move(call));
}

void COdbcLink::GiveUp() {
    if (m_givenUp.exchange(true)) return;
    // Counted before any freeing can be posted (the freeing takes it off again).
    if (m_handles) {
        m_handles->counted = true;
        ++g_givenUpLinks;
    }
}

void COdbcLink::ThrowTimedOut(Wait wait) {
    GiveUp();
    throw CDbException::TimedOut(Limit(wait));
}

void COdbcLink::ThrowNotUsable() {
    throw CDbException(CDbException::kNotConnected, "The database is not open.", "");
}
