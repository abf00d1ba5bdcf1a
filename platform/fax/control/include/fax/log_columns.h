// The 22 columns of the log grid: the header each shows by default, the field name a filter
// uses for it, the row member that reads it and how an entry's value is written in it.
#pragma once

#include <array>
#include <string>

#include "fax/fax_service.h"
#include "fax/sql_condition.h"

namespace fax {

struct LogColumn {
    const char* header;  // default header text
    const char* field;   // filter field name (any case in a filter)
    FilterField::Type type;
    const char* member;  // the row member, e.g. "LogToName"
    int dispid;          // its dispatch id
    bool numeric;        // the row member returns a number, else text
};

inline constexpr int kLogColumnCount = 22;

inline constexpr std::array<LogColumn, kLogColumnCount> kLogColumns = {{
    {"Status", "LOG", FilterField::Type::Number, "LogStatus", 56, false},
    {"To", "DestName", FilterField::Type::Text, "LogToName", 61, false},
    {"Company", "ToCompany", FilterField::Type::Text, "LogToCompany", 76, false},
    {"Fax Number", "DestFax", FilterField::Type::Text, "LogNumber", 66, false},
    {"From", "FromLine", FilterField::Type::Text, "LogFromName", 58, false},
    {"Sender Company", "FromCompany", FilterField::Type::Text, "LogFromCompany", 59, false},
    {"Sender Fax", "FromFax", FilterField::Type::Text, "LogFromFax", 60, false},
    {"Sender Voice", "FromVoice", FilterField::Type::Text, "LogFromVoice", 62, false},
    {"Send Date", "SendDate", FilterField::Type::Date, "LogSendDate", 64, false},
    {"Send Time", "SendTime", FilterField::Type::Text, "LogSendTime", 65, false},
    {"Sent Date", "SentDate", FilterField::Type::Date, "LogSentDate", 67, false},
    {"Sent Time", "SentTime", FilterField::Type::Text, "LogSentTime", 68, false},
    {"Pages", "Pages", FilterField::Type::Number, "LogPages", 69, true},
    {"Duration", "Duration", FilterField::Type::Number, "LogDuration", 70, true},
    {"Retries", "RetryCount", FilterField::Type::Number, "LogRetryCount", 71, true},
    {"Priority", "Priority", FilterField::Type::Number, "LogPriority", 72, true},
    {"Resolution", "Resolution", FilterField::Type::Number, "LogResolution", 73, true},
    {"Port", "Port", FilterField::Type::Number, "LogPort", 74, true},
    {"Remote ID", "RemoteID", FilterField::Type::Text, "LogRemoteID", 75, false},
    {"Comments", "Comments", FilterField::Type::Text, "LogComments", 57, false},
    {"Files", "Files", FilterField::Type::Text, "LogFiles", 63, false},
    {"Log ID", "LogID", FilterField::Type::Number, "LogEntryID", 77, true},
}};

// The name of a log kind: "Pending", "Sending", "Completed", "Failed", "Received".
std::string LogKindName(int kind);
// Text that arrived from outside (a remote station's identifier) made fit to show: control
// characters become blanks, invalid UTF-8 becomes "?".
std::string PlainText(const std::string& text);
// The value of column `column` of an entry as the grid writes it.
std::string LogColumnText(const LogEntry& entry, int column);
// The number of a numeric column.
std::int64_t LogColumnNumber(const LogEntry& entry, int column);

}  // namespace fax
