/*
 * A Document is a handle that shares the application and document state with the rest of the
 * layer. Every member except closed() reaches the document through state(), which passes both
 * states to detail::live. Reads and writes are handed on to the package, the editing helpers and
 * the variables code.
 */
#include "docauto/document.h"

#include "docauto/error.h"
#include "document_variables.h"
#include "editing.h"
#include "os/whole_file.h"
#include "state.h"

namespace docauto {

Document::Document(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::DocumentState> doc)
    : app_(std::move(app)), doc_(std::move(doc)) {}

detail::DocumentState& Document::state() const { return detail::live(*app_, doc_); }

std::string Document::name() const { return state().name; }

std::filesystem::path Document::full_name() const { return state().full_name; }

// state() is called first, and its result dropped, so activating goes through the same
// detail::live call as the readers before the application is told.
void Document::activate() {
    state();
    app_->activate(doc_);
}

void Document::close() {
    state();
    app_->close(doc_);
}

// Reads the flag straight from the shared state, without going through detail::live.
bool Document::closed() const { return doc_->closed; }

// full_name changes only after the bytes are written; a failed write throws and leaves the old
// name.
void Document::save_as(const std::filesystem::path& path) {
    detail::DocumentState& doc = state();
    if (!os::write_whole_file(path.string(), doc.package->to_bytes()))
        throw AutomationError(ErrorNumber::SaveFailed,
                              "The document could not be saved as \"" + path.string() + "\".");
    doc.full_name = path;
}

std::string Document::text(Story story) const {
    detail::DocumentState& doc = state();
    return detail::story_text(doc, doc.story(story));
}

std::optional<std::string> Document::variable(const std::string& name) const {
    return detail::read_variable(*state().package, name);
}

}  // namespace docauto
