#pragma once
// The log fields that filter expressions and the log grid name, and where each lives in the
// log store.
#include "fax/sql_condition.h"

#include <string>
#include <vector>

namespace fax {

// In the engine's own namespace, apart from the fax control's grid columns of the same name.
inline namespace engine {
struct LogColumn {
    std::string name;    // the field name a filter uses, e.g. "DestName"
    std::string caption; // the grid's default header, e.g. "Name"
    FilterField field;
};
} // namespace engine

// The 22 columns of the log grid, in order.
const std::vector<LogColumn>& log_columns();
// Maps a filter's field name (any case) onto the store: LOG, FromLine, DestName, ToCompany,
// DestFax, SentDate, SendDate, Duration (minutes), RetryCount, Priority, every grid column,
// and Comments, CoverPage, Resolution, Speed, StationID.
FieldResolver log_field_resolver();

} // namespace fax
