/*
 * View, Pane and Window are small handles sharing pointers to the application and document state;
 * every accessor passes them through detail::live before use. The Window hands out a Pane or a
 * Document, and a Pane hands out a View, all over the same state. set_seek_view moves the
 * document's selection between the main story and the header or footer story. It stores the main
 * selection on the way out so that returning restores it.
 */
#include "docauto/view.h"

#include "docauto/error.h"
#include "state.h"

namespace docauto {

View::View(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::DocumentState> doc)
    : app_(std::move(app)), doc_(std::move(doc)) {}

// Accepts only 0 to 10 before casting, so 11 throws ValueOutOfRange here. The enum overload then
// refuses footnotes and endnotes.
void View::set_seek_view(long seek) {
    if (seek < 0 || seek > 10)
        throw AutomationError(ErrorNumber::ValueOutOfRange,
                              "The seek view " + std::to_string(seek) + " is out of range (0 to 10).");
    set_seek_view(static_cast<SeekView>(seek));
}

void View::set_seek_view(SeekView seek) {
    detail::DocumentState& doc = detail::live(*app_, doc_);
    Story target;
    switch (seek) {
        case SeekView::MainDocument: target = Story::Main; break;
        case SeekView::PrimaryHeader:
        case SeekView::FirstPageHeader:
        case SeekView::EvenPagesHeader:
        case SeekView::CurrentPageHeader: target = Story::Headers; break;
        case SeekView::PrimaryFooter:
        case SeekView::FirstPageFooter:
        case SeekView::EvenPagesFooter:
        case SeekView::CurrentPageFooter: target = Story::Footers; break;
        case SeekView::Footnotes:
        case SeekView::Endnotes:
            throw AutomationError(ErrorNumber::NotAvailable,
                                  "This view is not available: footnotes and endnotes are not offered.");
        default:
            throw AutomationError(ErrorNumber::ValueOutOfRange, "The seek view is out of range (0 to 10).");
    }
    // The main selection is saved only while the selection is in Main. Going from a header to a
    // footer therefore keeps the stored main selection. Each of the four header views shares one
    // Headers story, and each of the four footer views one Footers story; entering one starts a
    // fresh, empty selection.
    if (doc.selection.story == Story::Main) doc.main_selection = doc.selection;
    if (target == Story::Main) doc.selection = doc.main_selection;
    else doc.selection = {target, {}, {}, false};
    doc.seek = seek;
}

SeekView View::seek_view() const { return detail::live(*app_, doc_).seek; }

Pane::Pane(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::DocumentState> doc)
    : app_(std::move(app)), doc_(std::move(doc)) {}

// The View shares this Pane's pointers, so it acts on the same document state.
View Pane::view() const {
    detail::live(*app_, doc_);
    return View(app_, doc_);
}

Window::Window(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::DocumentState> doc)
    : app_(std::move(app)), doc_(std::move(doc)) {}

Pane Window::active_pane() const {
    detail::live(*app_, doc_);
    return Pane(app_, doc_);
}

Document Window::document() const {
    detail::live(*app_, doc_);
    return Document(app_, doc_);
}

}  // namespace docauto
