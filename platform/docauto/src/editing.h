// The work behind the selection and find handles.
#pragma once

#include <string>

#include "docauto/selection.h"
#include "state.h"

namespace docauto::detail {

struct Place {
    std::size_t paragraph = 0;  // index in the story
    std::size_t offset = 0;
};

// Where a position is now; a paragraph that left the story counts as the story's start.
Place resolve(DocumentState& doc, detail::StoryText& story, const Position& position);
Position position_of(detail::StoryText& story, DocumentState& doc, Place place);

std::string story_text(DocumentState& doc, detail::StoryText& story);
std::string selection_text(DocumentState& doc);

bool execute_find(DocumentState& doc, const FindRequest& request);
void copy_selection(ApplicationState& app, DocumentState& doc);
void paste_clipboard(ApplicationState& app, DocumentState& doc, bool formatted);

}  // namespace docauto::detail
