// The database exception every driver failure becomes: the ODBC return code (or one of the
// codes below), the driver's error message and a state/native/origin text per diagnostic record.
#pragma once

#include <sql.h>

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

    CDbException(int retCode, std::string errorMessage, std::string stateNativeOrigin);

    // The diagnostics of an ODBC handle after a failed call.
    static CDbException FromHandle(SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN retCode);

    int RetCode() const { return m_retCode; }
    const std::string& ErrorMessage() const { return m_errorMessage; }
    const std::string& StateNativeOrigin() const { return m_stateNativeOrigin; }

    // The failure text kept as a connection's last error: the message followed directly by the
    // state/origin text, or the state/origin text alone; "Errors occurred." when both are empty.
    std::string FailureText() const;

private:
    int m_retCode;
    std::string m_errorMessage;
    std::string m_stateNativeOrigin;
};
