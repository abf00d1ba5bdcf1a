// The log fields the tests read filters against: the names the monitor's queries use, over
// the columns of a small log table.
#pragma once

#include "fax/log_field_table.h"

namespace fax_test {

inline fax::LogFieldTable LogFields() {
    using T = fax::FilterField::Type;
    return fax::LogFieldTable{
        {"LOG", {"log_kind", T::Number}},         {"FromLine", {"from_line", T::Text}},
        {"DestName", {"dest_name", T::Text}},     {"ToCompany", {"to_company", T::Text}},
        {"DestFax", {"dest_fax", T::Text}},       {"SentDate", {"sent_at", T::Date}},
        {"SendDate", {"send_at", T::Date}},       {"Duration", {"duration", T::Number}},
        {"RetryCount", {"retry_count", T::Number}}, {"Priority", {"priority", T::Number}},
    };
}

}  // namespace fax_test
