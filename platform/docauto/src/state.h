// What the handles of the public interface share: the application with its documents and
// clipboard, and each document with its package, stories and selection.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clipboard.h"
#include "docauto/application.h"
#include "story.h"
#include "word_package.h"

namespace docauto::detail {

struct Position {
    pugi::xml_node paragraph;  // null: the start of the story
    std::size_t offset = 0;
};

struct SelectionState {
    Story story = Story::Main;
    Position start, end;
    bool whole_story = false;
    bool collapsed() const { return !whole_story && start.paragraph == end.paragraph && start.offset == end.offset; }
};

struct DocumentState {
    std::unique_ptr<WordPackage> package;
    std::string name;        // "Document1" or the file name
    std::string stem;        // the base of the file name the letter gets in the work folder
    std::string extension;   // ".docx", ".docm", ".dotx"
    std::filesystem::path full_name;
    std::filesystem::path shown_path;  // where set_visible wrote it
    bool closed = false;
    bool opened_on_desktop = false;
    uint64_t last_activated = 0;

    detail::StoryText main, headers, footers;
    InsertedNodes inserted;
    SelectionState selection;
    SelectionState main_selection;  // kept while the view is in a header or footer
    SeekView seek = SeekView::MainDocument;

    detail::StoryText& story(docauto::Story kind) {
        return kind == docauto::Story::Main ? main : kind == docauto::Story::Headers ? headers : footers;
    }
};

struct ApplicationState {
    ApplicationOptions options;
    std::vector<std::shared_ptr<DocumentState>> documents;  // open ones, in the order made
    std::shared_ptr<DocumentState> active;
    Clipboard clipboard;
    bool visible = false;
    bool quit = false;
    int next_document_number = 1;
    uint64_t activation_clock = 0;

    void check_running() const;
    void activate(const std::shared_ptr<DocumentState>& doc);
    void close(const std::shared_ptr<DocumentState>& doc);
};

// Raises ObjectDeleted for a closed document, ServerUnavailable after quit.
DocumentState& live(ApplicationState& app, const std::shared_ptr<DocumentState>& doc);

// Builds the stories of a loaded package.
void attach_stories(DocumentState& doc);

}  // namespace docauto::detail
