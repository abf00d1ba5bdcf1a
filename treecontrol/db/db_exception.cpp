/*
 * Turns ODBC diagnostics and failures found by the control itself into CDbException values.
 * FromHandle reads each diagnostic record of a handle. It keeps the first record's text without
 * its bracketed origin tags as the message, and writes one State/Native/Origin line per record.
 * TimedOut builds its message and state line itself. The what() text falls back from the message
 * to the state text to a fixed sentence. FailureText joins message and state text for a
 * connection's last error.
 */
#include "db_exception.h"

#include <sqlext.h>

namespace {

// Empty message and empty state text both give the fixed sentence, so what() is never empty.
std::string WhatText(const std::string& message, const std::string& origin) {
    if (!message.empty()) return message;
    if (!origin.empty()) return origin;
    return "Errors occurred.";
}

// "[unixODBC][SQLite]no such table" gives origin "[unixODBC][SQLite]" and message "no such table".
void SplitOrigin(const std::string& text, std::string& origin, std::string& message) {
    // Skips each leading bracketed tag. A '[' with no ']' ends the scan and stays in the message,
    // so "[A][B" gives origin "[A]" and message "[B".
    std::size_t i = 0;
    while (i < text.size() && text[i] == '[') {
        const auto close = text.find(']', i);
        if (close == std::string::npos) break;
        i = close + 1;
    }
    origin = text.substr(0, i);
    message = text.substr(i);
}

}  // namespace

CDbException::CDbException(int retCode, std::string errorMessage, std::string stateNativeOrigin)
    : std::runtime_error(WhatText(errorMessage, stateNativeOrigin)),
      m_retCode(retCode),
      m_errorMessage(std::move(errorMessage)),
      m_stateNativeOrigin(std::move(stateNativeOrigin)) {}

CDbException CDbException::FromHandle(SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN retCode) {
    std::string message, records;
    if (handle != SQL_NULL_HANDLE) {
        // Records are numbered from 1. The loop ends at the first call that does not succeed,
        // which is SQL_NO_DATA after the last record.
        for (SQLSMALLINT record = 1;; ++record) {
            SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            std::string text(1024, '\0');
            SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native,
                                         reinterpret_cast<SQLCHAR*>(text.data()),
                                         static_cast<SQLSMALLINT>(text.size()), &length);
            // A truncated text reports its full length without the terminator, so the buffer grows
            // to length + 1 and the same record is read again. For example, 1500 bytes gives a
            // 1501-byte buffer.
            if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
                text.assign(static_cast<std::size_t>(length) + 1, '\0');
                rc = SQLGetDiagRec(handleType, handle, record, state, &native,
                                   reinterpret_cast<SQLCHAR*>(text.data()),
                                   static_cast<SQLSMALLINT>(text.size()), &length);
            }
            if (!SQL_SUCCEEDED(rc)) break;
            // Cuts the terminator and padding. The length is clamped to the buffer in case it
            // still exceeds it.
            text.resize(std::min<std::size_t>(static_cast<std::size_t>(length), text.size()));
            std::string origin, body;
            SplitOrigin(text, origin, body);
            while (!body.empty() && (body.back() == '\n' || body.back() == ' ')) body.pop_back();
            // Only the first record's text becomes the message; later records add only their state
            // lines.
            if (message.empty()) message = body;
            records += "State:" + std::string(reinterpret_cast<const char*>(state)) +
                       ",Native:" + std::to_string(native) + ",Origin:" + origin + "\n";
        }
    }
    // A bad handle yields no records, so without this the exception would carry no text of its
    // own.
    if (message.empty() && records.empty() && retCode == SQL_INVALID_HANDLE) {
        message = "Invalid handle.";
    }
    return CDbException(retCode, std::move(message), std::move(records));
}

CDbException CDbException::TimedOut(std::chrono::milliseconds wait) {
    // Rounds up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, and 1000 ms gives 1.
    const long long seconds = (wait.count() + 999) / 1000;
    return CDbException(kTimedOut,
                        "The database server did not answer within " + std::to_string(seconds) +
                            " seconds; the connection was given up.",
                        "State:HYT01,Native:0,Origin:[Corvane]\n");
}

std::string CDbException::FailureText() const {
    // The message is kept without the driver's line break, so the state would run on from its
    // last word.
    std::string text = m_errorMessage;
    // The line break is added only when both parts are present.
    if (!text.empty() && !m_stateNativeOrigin.empty()) text += '\n';
    text += m_stateNativeOrigin;
    return text.empty() ? std::string("Errors occurred.") : text;
}
