// The query box's text, as the main window turns it into the fax log's filter (QueryExpression)
// and the fax engine reads and runs that filter on its store. Any typed text gives that text
// unchanged, an empty filter, or the filter of one of the list's entries. Each entry of the
// list, with the recipient fields and the sender's name of the input, run on a store holding one
// entry made from the input, selects that entry exactly when the entry's title says so (dates
// around an input's "today" from 1970 to 9998); an entry whose field is empty gives the empty
// filter, which selects every entry. A field holding a double quote is put into the filter as
// typed (the filter language has no escape for it), so it is left out of the comparison.
#include <fuzzer/FuzzedDataProvider.h>

#include <QDate>
#include <algorithm>
#include <string>

#include "fax/engine/engine_error.h"
#include "fax/engine/log_fields.h"
#include "fax/engine/log_store.h"
#include "fax/log_filter.h"
#include "query_expression.h"
#include "query_list.h"

namespace {

fax::LogStore& store() {
    static fax::LogStore* const s = new fax::LogStore(":memory:");
    return *s;
}

std::string without_nul(std::string text) {
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

std::string store_date(QDate day, int seconds) {
    return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " " +
           QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss")).toStdString();
}

bool selects(const std::string& filter) {
    fax::SqlCondition condition;
    try {
        condition = fax::ParseLogFilter(filter, fax::log_field_resolver());
    } catch (const fax::FilterError&) {
        __builtin_trap();  // every entry's filter reads
    }
    try {
        const std::size_t chosen = store().logs(condition).size();
        if (chosen > 1) __builtin_trap();
        return chosen == 1;
    } catch (const fax::EngineError&) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QDate today = QDate(1970, 1, 1).addDays(input.ConsumeIntegralInRange<qint64>(0, 2921000));
    const int sent_days = input.ConsumeIntegralInRange(-10, 10), send_days = input.ConsumeIntegralInRange(-10, 10);
    static const fax::LogState kStates[] = {fax::LogState::Pending, fax::LogState::Sending, fax::LogState::Completed,
                                            fax::LogState::Failed, fax::LogState::Received};
    fax::engine::LogEntry entry;
    entry.state = kStates[input.ConsumeIntegralInRange(0, 4)];
    entry.duration_seconds = input.ConsumeIntegralInRange(0, 600);
    entry.retry_count = input.ConsumeIntegralInRange(0, 3);
    entry.priority = input.ConsumeIntegralInRange(0, 1);
    entry.sent_date = store_date(today.addDays(sent_days), input.ConsumeIntegralInRange(0, 86399));
    entry.send_date = store_date(today.addDays(send_days), input.ConsumeIntegralInRange(0, 86399));
    faxdesk::QueryFields fields;
    std::string* const entry_texts[] = {&entry.sender_name, &entry.recipient_name, &entry.recipient_company,
                                        &entry.recipient_fax};
    std::string* const field_texts[] = {&fields.sender_name, &fields.to, &fields.company, &fields.fax_number};
    for (int i = 0; i < 4; ++i) {
        *entry_texts[i] = without_nul(input.ConsumeRandomLengthString(24));
        *field_texts[i] = input.ConsumeBool() ? *entry_texts[i] : without_nul(input.ConsumeRandomLengthString(24));
    }
    const std::string typed = input.ConsumeRemainingBytesAsString();

    static std::int64_t id = store().add_log(entry, "");
    entry.id = id;
    store().update_log(entry, "");

    // Each entry of the list against what its title says.
    const int state = static_cast<int>(entry.state);
    const bool failed = entry.state == fax::LogState::Failed;
    std::string filters[21];
    for (int n = 0; n <= 20; ++n) {
        filters[n] = faxdesk::QueryExpression(std::string(faxdesk::kQueryListTexts[n]), fields, today);
        bool expected = false;
        if (n == 0) expected = true;
        else if (n <= 5) expected = state == 1 << (n - 1);
        else if (n <= 9) {
            const std::string& value = *field_texts[n - 6];
            if (value.empty()) {
                if (!filters[n].empty()) __builtin_trap();
                expected = true;
            } else if (value.find('"') != std::string::npos) {
                continue;
            } else {
                expected = value == *entry_texts[n - 6];
            }
        } else if (n <= 17) {
            const int days = n <= 12 ? sent_days : send_days;
            const int kind = n <= 15 ? (n - 10) % 3 : n - 16;  // 0 today, 1 in the last week, 2 before it
            expected = kind == 0 ? days == 0 : kind == 1 ? days >= -7 : days < -7;
            if (n >= 16) expected = expected && failed;
        } else if (n == 18) expected = entry.duration_seconds > 120;
        else if (n == 19) expected = entry.retry_count > 1;
        else expected = entry.priority == 1;
        if (selects(filters[n]) != expected) __builtin_trap();
    }

    // A typed text: itself, nothing, or an entry's filter.
    const std::string filter = faxdesk::QueryExpression(typed, fields, today);
    if (filter != typed && !filter.empty() && std::find(std::begin(filters), std::end(filters), filter) == std::end(filters))
        __builtin_trap();
    if (typed.empty() && !filter.empty()) __builtin_trap();
    return 0;
}
