// Steps both merges share.
#pragma once

#include <string>

#include "automation/error.h"
#include "docauto/error.h"
#include "word_merge.h"

namespace cvnword {

inline constexpr const char* kInsertPlaceholder = "[unformatted_file_name]";
inline constexpr const char* kErrorSource = "cvnword";

enum class InsertForm { Formatted, Unformatted };

// One column's value put into the letter: "[unformatted_file_name]" names a document to paste
// in, every other placeholder is replaced everywhere.
inline void ApplyField(CWordMerge& word, const std::string& name, const std::string& value, InsertForm form) {
    const std::string placeholder = "[" + name + "]";
    if (placeholder == kInsertPlaceholder) {
        if (form == InsertForm::Formatted) word.InsertDocument(placeholder, value);
        else word.InsertDocumentUnformatted(placeholder, value);
    } else {
        word.ReplaceEverywhere(placeholder, value);
    }
}

// An error of the word processor as the host sees it.
inline automation::Error AsAutomationError(const docauto::AutomationError& e) {
    return automation::Error(e.number(), e.description(), kErrorSource);
}

}  // namespace cvnword
