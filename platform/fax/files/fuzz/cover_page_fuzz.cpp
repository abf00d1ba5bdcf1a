// Any bytes as a cover-page template and the job's values: the template's fields are replaced
// by the values as they stand (a value holding "{sender}" is not expanded again), text without
// a field comes through unchanged, and the drawn cover is one or more whole letter pages.
// Never a crash, a leak or an exception other than FileError.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fax/cover_page.h"
#include "fax/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    fax::CoverFields fields;
    for (std::string* value : {&fields.recipient, &fields.recipient_company, &fields.recipient_fax, &fields.sender,
                               &fields.sender_company, &fields.sender_fax, &fields.date, &fields.comments})
        *value = input.ConsumeRandomLengthString(256);
    fields.pages = input.ConsumeIntegral<int>();
    const std::string text = input.ConsumeRemainingBytesAsString();

    const fax::CoverPage cover(text);
    const std::string expanded = cover.expand(fields);
    if (text.find('{') == std::string::npos && expanded != text) __builtin_trap();

    // Every field once, values as they stand.
    const fax::CoverPage all_fields(
        "{recipient}{recipient_company}{recipient_fax}{sender}{sender_company}{sender_fax}{date}{pages}{comments}");
    if (all_fields.expand(fields) != fields.recipient + fields.recipient_company + fields.recipient_fax +
                                         fields.sender + fields.sender_company + fields.sender_fax + fields.date +
                                         std::to_string(fields.pages) + fields.comments)
        __builtin_trap();

    try {
        const std::vector<fax::FaxPage> pages = cover.render(fields);
        if (pages.empty()) __builtin_trap();
        for (const fax::FaxPage& page : pages)
            if (page.rows() != fax::kLetterRows) __builtin_trap();
    } catch (const fax::FileError&) {
        // no font on this machine: not a fault of the template
    }
    return 0;
}
