/*
 * Lists the log's columns, each pairing a name and a label with a fax_log SQL expression and its
 * type, and turns filter field names into those expressions. log_field_resolver looks names up
 * without regard to case, first in log_columns and then in a few extra fields that can be filtered
 * on but are not in the column list.
 */
#include "fax/engine/log_fields.h"

#include <algorithm>
#include <cctype>

namespace fax {

namespace {

using T = FilterField::Type;

// Compares names ignoring ASCII case, so "logid" matches "LogID"; each char is cast to unsigned
// char because tolower on a negative char is undefined.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Built once on first use and shared by every later resolver call.
const std::vector<LogColumn>& extra_fields() {
    static const std::vector<LogColumn> extra = {
        {"Comments", "Comments", {"comments", T::Text}},
        {"CoverPage", "Cover Page", {"cover_page", T::Text}},
        {"Resolution", "Resolution", {"resolution", T::Number}},
        {"Speed", "Speed", {"connect_speed", T::Number}},
        {"StationID", "Station ID", {"station_id", T::Text}},
    };
    return extra;
}

} // namespace

const std::vector<LogColumn>& log_columns() {
    // The order here is the column order; Duration's expression divides by 60.0, so a filter on it
    // compares minutes, with 90 seconds as 1.5.
    static const std::vector<LogColumn> columns = {
        {"LogID", "Log ID", {"id", T::Number}},
        {"LOG", "Log", {"state", T::Number}},
        {"DestName", "Name", {"recipient_name", T::Text}},
        {"ToCompany", "Company", {"recipient_company", T::Text}},
        {"DestFax", "Fax Number", {"recipient_fax", T::Text}},
        {"FromLine", "From", {"sender_name", T::Text}},
        {"FromCompany", "From Company", {"sender_company", T::Text}},
        {"FromVoice", "From Voice", {"sender_voice", T::Text}},
        {"FromFax", "From Fax", {"sender_fax", T::Text}},
        {"SendDate", "Scheduled", {"send_date", T::Date}},
        {"SentDate", "Sent", {"sent_date", T::Date}},
        {"Duration", "Minutes", {"(duration_seconds / 60.0)", T::Number}},
        {"Pages", "Pages", {"pages", T::Number}},
        {"PagesDone", "Pages Done", {"pages_done", T::Number}},
        {"RetryCount", "Retried", {"retry_count", T::Number}},
        {"Retries", "Retries", {"retries", T::Number}},
        {"Priority", "Priority", {"priority", T::Number}},
        {"Port", "Port", {"port", T::Number}},
        {"Queue", "Queue", {"queue", T::Number}},
        {"RemoteID", "Remote ID", {"remote_id", T::Text}},
        {"Result", "Result", {"result", T::Text}},
        {"Files", "Files", {"files", T::Text}},
    };
    return columns;
}

FieldResolver log_field_resolver() {
    // The resolver holds no state; an unknown name gives nullopt, and a name found in both lists
    // resolves to the log_columns entry.
    return [](std::string_view name) -> std::optional<FilterField> {
        for (const auto* list : {&log_columns(), &extra_fields()})
            for (const LogColumn& column : *list)
                if (same_name(column.name, name)) return column.field;
        return std::nullopt;
    };
}

} // namespace fax
