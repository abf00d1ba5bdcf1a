// The database exception every driver failure becomes: the ODBC return code (or one of the
// codes below), the driver's error message and a state/native/origin text per diagnostic record.
#pragma once

#include <sql.h>

#include <chrono>
#include <stdexcept>
#include <string>

class CDbException : public std::runtime_error {
public:
    // Codes of failures found here rather than by the driver.
    static constexpr int kFieldNotFound = 1026;
    static constexpr int kNotConnected = 1050;
    static constexpr int kCancelled = 1060;
    // A statement the control refuses to send (outside text that would change its shape).
    static constexpr int kRefusedStatement = 1070;
    // The server did not answer a call within the connection's time-outs; the connection was
    // given up.
    static constexpr int kTimedOut = 1080;

    CDbException(int retCode, std::string errorMessage, std::string stateNativeOrigin);

    // A call the server did not answer within the wait (kTimedOut, state HYT01).
    static CDbException TimedOut(std::chrono::milliseconds wait);

    // The diagnostics of an ODBC handle after a failed call.
    static CDbException FromHandle(SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN retCode);

    int RetCode() const { return m_retCode; }
    const std::string& ErrorMessage() const { return m_errorMessage; }
    const std::string& StateNativeOrigin() const { return m_stateNativeOrigin; }

    // The failure text kept as a connection's last error: the message, a line break and the
    // state/origin text, or either of them alone; "Errors occurred." when both are empty.
    std::string FailureText() const;

private:
    int m_retCode;
    std::string m_errorMessage;
    std::string m_stateNativeOrigin;
};
