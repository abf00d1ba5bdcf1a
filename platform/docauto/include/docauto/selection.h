// The selection of a document's window, and its find object. A selection belongs to the
// document whose window it was taken from (take Application::selection() anew after activating
// another document).
#pragma once

#include <memory>
#include <string>

#include "docauto/document.h"

namespace docauto {

enum class Unit { Story = 6 };
enum class ReplaceMode { None = 0, One = 1, All = 2 };
enum class Wrap { Stop = 0, Continue = 1, Ask = 2 };  // Ask has nobody to ask: it stops
enum class PasteFormat { Default = 0, OriginalFormatting = 16, PlainText = 22 };

// The arguments of one find (and replace). Texts are UTF-8 and taken literally: a value from a
// database is inserted as it is, with line breaks ("\n", "\r\n", "\r", "\v") as manual line
// breaks, tabs as tabs and "\f" as a page break. Only with special_codes set do "^p" (paragraph
// mark), "^l" (line break), "^t" (tab) and "^^" (caret) have their word-processor meaning.
struct FindRequest {
    FindRequest() = default;
    explicit FindRequest(std::string find, std::string replace_with = {},
                         ReplaceMode mode = ReplaceMode::None)
        : text(std::move(find)), replacement(std::move(replace_with)), replace(mode) {}

    std::string text;
    std::string replacement;
    ReplaceMode replace = ReplaceMode::None;
    bool forward = true;          // backward search is not offered
    Wrap wrap = Wrap::Stop;
    bool match_case = false;      // false folds ASCII letters only
    bool match_whole_word = false;
    bool match_wildcards = false;    // not offered: true raises CommandFailed
    bool match_sounds_like = false;  // not offered
    bool match_all_word_forms = false;  // not offered
    bool format = false;
    bool special_codes = false;
};

class Find {
public:
    // Finds (and replaces) in the selection's story from the insertion point. Found text is
    // selected; a replacement leaves the replaced text selected (the first one for All). Text
    // that a replacement or a paste put in is never found again, so a value holding another
    // placeholder's brackets stays as it is. Returns whether anything was found.
    bool execute(const FindRequest& request);

private:
    friend class Selection;
    Find(std::shared_ptr<detail::ApplicationState> app, std::shared_ptr<detail::DocumentState> doc);
    std::shared_ptr<detail::ApplicationState> app_;
    std::shared_ptr<detail::DocumentState> doc_;
};

class Selection {
public:
    Find find() const;
    // Moves the insertion point to the start of the current story.
    void home_key(Unit unit = Unit::Story);
    // Selects the whole current story.
    void whole_story();
    // Puts the selection on the application's clipboard: a whole story as its paragraphs and
    // tables (with their styles and pictures), a part of a story as text.
    void copy();
    // Replaces the selection with the clipboard, with its formatting.
    void paste();
    // PlainText inserts the clipboard's text with the formatting at the insertion point;
    // Default and OriginalFormatting are paste().
    void paste_and_format(PasteFormat format);

    std::string text() const;
    Story story() const;
    Document document() const;

private:
    friend class Application;
    Selection(std::shared_ptr<detail::ApplicationState> app,
              std::shared_ptr<detail::DocumentState> doc);
    std::shared_ptr<detail::ApplicationState> app_;
    std::shared_ptr<detail::DocumentState> doc_;
};

}  // namespace docauto
