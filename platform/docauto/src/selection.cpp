/*
 * Public Find and Selection handles that share the application and document state through shared
 * pointers. Each method first passes through live(), which raises an error for a closed document
 * or after quit, then reads or changes the document's SelectionState or hands off to the editing
 * functions.
 */
#include "docauto/selection.h"

#include "docauto/error.h"
#include "editing.h"
#include "state.h"

namespace docauto {

Find::Find(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::DocumentState> doc)
    : app_(std::move(app)), doc_(std::move(doc)) {}

bool Find::execute(const FindRequest& request) {
    return detail::execute_find(detail::live(*app_, doc_), request);
}

Selection::Selection(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::DocumentState> doc)
    : app_(std::move(app)), doc_(std::move(doc)) {}

Find Selection::find() const {
    // Called only for its check, so no Find is made for a dead document.
    detail::live(*app_, doc_);
    return Find(app_, doc_);
}

void Selection::home_key(Unit unit) {
    detail::DocumentState& doc = detail::live(*app_, doc_);
    if (unit != Unit::Story)
        throw AutomationError(ErrorNumber::ValueOutOfRange, "Only the whole story (6) is offered as unit.");
    // Collapses to the story's start: null paragraph, offset 0, whole_story cleared.
    doc.selection = {doc.selection.story, {}, {}, false};
}

void Selection::whole_story() {
    detail::DocumentState& doc = detail::live(*app_, doc_);
    // Positions are cleared because whole-story mode ignores them.
    doc.selection.start = doc.selection.end = {};
    doc.selection.whole_story = true;
}

void Selection::copy() { detail::copy_selection(*app_, detail::live(*app_, doc_)); }

void Selection::paste() { detail::paste_clipboard(*app_, detail::live(*app_, doc_), true); }

void Selection::paste_and_format(PasteFormat format) {
    detail::DocumentState& doc = detail::live(*app_, doc_);
    switch (format) {
        // PlainText is the only format that passes false.
        case PasteFormat::PlainText: detail::paste_clipboard(*app_, doc, false); return;
        case PasteFormat::Default:
        case PasteFormat::OriginalFormatting: detail::paste_clipboard(*app_, doc, true); return;
    }
    // Reached only for values outside the handled enumerators, such as one cast from an int.
    throw AutomationError(ErrorNumber::ValueOutOfRange,
                          "Paste format " + std::to_string(static_cast<int>(format)) + " is not offered.");
}

std::string Selection::text() const { return detail::selection_text(detail::live(*app_, doc_)); }

Story Selection::story() const { return detail::live(*app_, doc_).selection.story; }

Document Selection::document() const {
    detail::live(*app_, doc_);
    return Document(app_, doc_);
}

}  // namespace docauto
