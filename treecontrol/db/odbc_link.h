// One ODBC connection's handles and the thread its driver calls run on. The caller waits for
// each call up to the driver's own time-out (the login time-out for connecting, the query
// time-out for everything else) and a grace after it for the server's own answer. A server that
// stops answering (its processes stopped, a network cut) never enforces its time-outs, and the
// driver would wait for it without end: past the wait the link is given up. The late call is
// left on the link's thread, the handles are freed there once it returns, and the owner opens a
// new link for its next request.
//
// A thread that holds a link for a while of its own (the folder loader) may make its calls
// directly instead; it then watches them itself.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "db_exception.h"
#include "os/call_thread.h"

// The waits of the database calls of this process: the login and query time-outs given to the
// driver, and the grace after them. Connections take them when they are made. The defaults are
// the connections' fixed time-outs; tests shorten them.
struct DbWaits {
    std::chrono::seconds login{15};
    std::chrono::seconds query{30};
    std::chrono::milliseconds grace{5000};
};
DbWaits ProcessDbWaits();
void SetProcessDbWaits(const DbWaits& waits);

class COdbcLink {
public:
    enum class Wait { Login, Query };

    COdbcLink(unsigned loginTimeoutSeconds, unsigned queryTimeoutSeconds, std::chrono::milliseconds grace);
    // Disconnects and frees the handles; when a call is late, once it has returned.
    ~COdbcLink();
    COdbcLink(const COdbcLink&) = delete;
    COdbcLink& operator=(const COdbcLink&) = delete;

    // Allocates the handles and connects by connection text, the driver manager never
    // prompting; a read-only link asks the driver for read-only access. Throws CDbException:
    // the driver's failure, or kTimedOut.
    void Connect(std::string connectText, bool readOnly);
    // Disconnects and frees the handles now; statements of the link go with them. A link given
    // up keeps them until it is destroyed, since a thread left in a driver call may still use
    // them.
    void Close();

    // Connected, neither closed nor given up.
    bool Usable() const { return m_connected && !m_closed && !m_givenUp.load(); }
    bool GivenUp() const { return m_givenUp.load(); }
    // No call of the owner goes through the link again (Run refuses); the thread that still
    // uses it directly (a loader left behind) may go on, and the handles are freed when the last
    // holder lets go of the link.
    void GiveUp();

    SQLHDBC Dbc() const;
    unsigned QueryTimeoutSeconds() const { return m_queryTimeout; }
    // SQL_GETDATA_EXTENSIONS of the driver, read when the link connected (0 when unknown).
    SQLUINTEGER GetDataExtensions() const { return m_getDataExtensions; }
    // The longest wait of a call of the kind.
    std::chrono::milliseconds Limit(Wait wait) const;

    // Runs a driver call on the link's thread and waits for it (Limit). The call owns what it
    // uses (values, shared pointers), since it may outlive the wait. A call past the wait gives
    // the link up and throws kTimedOut; on a link that is not usable nothing runs and
    // kNotConnected is thrown.
    template <class Call>
    std::invoke_result_t<Call&> Run(Call call, Wait wait = Wait::Query);

    // A driver call begun on the link's thread, to be waited for later with Await (as Run
    // waits for its call): for reading ahead while the caller works on what it has.
    template <class Call>
    os::Begun<std::invoke_result_t<Call&>> Begin(Call call);
    template <class Result>
    Result Await(os::Begun<Result>& begun, Wait wait = Wait::Query);

    // Runs a driver call on the link's thread without waiting for it: after the calls before
    // it, before those after it. Nothing runs on a link that is not usable.
    void Post(std::function<void()> call);

    // Links given up whose handles are not freed yet, in this process.
    static int GivenUpLinks();

private:
    struct Handles;
    void FreeHandles();
    [[noreturn]] void ThrowTimedOut(Wait wait);
    [[noreturn]] static void ThrowNotUsable();

    unsigned m_loginTimeout;
    unsigned m_queryTimeout;
    std::chrono::milliseconds m_grace;
    std::shared_ptr<Handles> m_handles;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_givenUp{false};
    SQLUINTEGER m_getDataExtensions = 0;
    os::CallThread m_thread;
};

template <class Call>
os::Begun<std::invoke_result_t<Call&>> COdbcLink::Begin(Call call) {
    if (!Usable()) ThrowNotUsable();
    return os::BeginFor(m_thread, std::move(call));
}

template <class Result>
Result COdbcLink::Await(os::Begun<Result>& begun, Wait wait) {
    if (!Usable()) ThrowNotUsable();
    std::optional<Result> result = os::AwaitFor(m_thread, begun, Limit(wait));
    if (!result) ThrowTimedOut(wait);
    return std::move(*result);
}

template <class Call>
std::invoke_result_t<Call&> COdbcLink::Run(Call call, Wait wait) {
    using Result = std::invoke_result_t<Call&>;
    if (!Usable()) ThrowNotUsable();
    if constexpr (std::is_void_v<Result>) {
        if (!m_thread.Run(std::move(call), Limit(wait))) ThrowTimedOut(wait);
    } else {
        std::optional<Result> result = os::RunFor(m_thread, std::move(call), Limit(wait));
        if (!result) ThrowTimedOut(wait);
        return std::move(*result);
    }
}
