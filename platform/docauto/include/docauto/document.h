// A document open in the application. Handles are cheap to copy and all refer to the same
// document; once it is closed every call through a handle raises ObjectDeleted.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace docauto {

namespace detail {
struct ApplicationState;
struct DocumentState;
}  // namespace detail

// The stories a selection can be in. Headers and Footers each span every header (footer) part
// of the document, whatever section or page kind it belongs to.
enum class Story { Main, Headers, Footers };

class Document {
public:
    // "Document1", "Document2" ... for documents made from a template; the file name for opened ones.
    std::string name() const;
    // Where the document was opened from or last saved to; empty for a new unsaved document.
    std::filesystem::path full_name() const;

    // Makes this the active document (the one Application::selection() works in).
    void activate();
    // Closes without saving; the next most recently active document becomes active.
    void close();
    bool closed() const;

    // Writes the document whole (temporary file, then rename) and remembers the path.
    void save_as(const std::filesystem::path& path);

    // The text of a story as the word processor reports it: paragraphs end in "\r", manual line
    // breaks are "\v", tabs "\t", page breaks "\f".
    std::string text(Story story = Story::Main) const;

    // A document variable (kept in the document's settings), if set.
    std::optional<std::string> variable(const std::string& name) const;

private:
    friend class Application;
    friend class Documents;
    friend class Window;
    friend class Selection;
    Document(std::shared_ptr<detail::ApplicationState> app,
             std::shared_ptr<detail::DocumentState> doc);
    detail::DocumentState& state() const;

    std::shared_ptr<detail::ApplicationState> app_;
    std::shared_ptr<detail::DocumentState> doc_;
};

}  // namespace docauto
