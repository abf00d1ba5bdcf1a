// The window, pane and view of a document. The view's seek moves the document's selection into
// the headers, the footers or back to the main text.
#pragma once

#include <memory>

#include "docauto/document.h"

namespace docauto {

// The word processor's seek values. Every header value seeks the Headers story (all header
// parts), every footer value the Footers story; footnotes and endnotes are not offered.
enum class SeekView {
    MainDocument = 0,
    PrimaryHeader = 1,
    FirstPageHeader = 2,
    EvenPagesHeader = 3,
    PrimaryFooter = 4,
    FirstPageFooter = 5,
    EvenPagesFooter = 6,
    Footnotes = 7,
    Endnotes = 8,
    CurrentPageHeader = 9,
    CurrentPageFooter = 10,
};

class View {
public:
    // Seeking a header or footer puts the insertion point at the start of that story; seeking
    // the main document brings back the selection it had there. Raises ValueOutOfRange for a
    // value outside 0..10 and NotAvailable for footnotes and endnotes.
    void set_seek_view(SeekView seek);
    void set_seek_view(long seek);
    SeekView seek_view() const;

private:
    friend class Pane;
    View(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::DocumentState> doc);
    std::shared_ptr<detail::ApplicationState> app_;
    std::shared_ptr<detail::DocumentState> doc_;
};

class Pane {
public:
    View view() const;

private:
    friend class Window;
    Pane(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::DocumentState> doc);
    std::shared_ptr<detail::ApplicationState> app_;
    std::shared_ptr<detail::DocumentState> doc_;
};

class Window {
public:
    Pane active_pane() const;
    Document document() const;

private:
    friend class Application;
    Window(std::shared_ptr<detail::ApplicationState> app,
           std::shared_ptr<detail::DocumentState> doc);
    std::shared_ptr<detail::ApplicationState> app_;
    std::shared_ptr<detail::DocumentState> doc_;
};

}  // namespace docauto
