// Steps both merges share.
#pragma once

#include <optional>
#include <string>

#include "automation/error.h"
#include "docauto/error.h"
#include "os/path_map.h"
#include "word_merge.h"

namespace cvnword {

inline constexpr const char* kInsertPlaceholder = "[unformatted_file_name]";
inline constexpr const char* kErrorSource = "cvnword";

enum class InsertForm { Formatted, Unformatted };

// One column's value put into the letter: "[unformatted_file_name]" names a document to paste
// in (a stored Windows path is read where the path map puts it, and an unmapped one not at all),
// every other placeholder is replaced everywhere.
inline void ApplyField(CWordMerge& word, const std::string& name, const std::string& value, InsertForm form,
                       const os::PathMap& paths) {
    const std::string placeholder = "[" + name + "]";
    if (placeholder == kInsertPlaceholder) {
        const std::optional<std::string> local = paths.map(value);
        if (!local)
            throw docauto::AutomationError(docauto::ErrorNumber::FileNotFound,
                                           "The document to insert lies outside the mapped folders: " + value);
        if (form == InsertForm::Formatted) word.InsertDocument(placeholder, *local);
        else word.InsertDocumentUnformatted(placeholder, *local);
    } else {
        word.ReplaceEverywhere(placeholder, value);
    }
}

// An error of the word processor as the host sees it.
inline automation::Error AsAutomationError(const docauto::AutomationError& e) {
    return automation::Error(e.number(), e.description(), kErrorSource);
}

}  // namespace cvnword
