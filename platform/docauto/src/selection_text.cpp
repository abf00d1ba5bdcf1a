/*
 * Maps stored selection positions, a paragraph node plus an offset, to paragraph indexes and back,
 * and builds the selected text with "\r" standing for each paragraph mark.
 */
#include <algorithm>

#include "editing.h"

namespace docauto::detail {

Place resolve(DocumentState& doc, detail::StoryText& story, const Position& position) {
    std::vector<Paragraph>& paragraphs = story.paragraphs(doc.inserted);
    // A null paragraph, an empty story or a paragraph no longer in the story all give the default
    // Place.
    if (!position.paragraph || paragraphs.empty()) return {};
    std::size_t index = story.index_of(position.paragraph, doc.inserted);
    if (index == detail::StoryText::npos) return {};
    return {index, std::min(position.offset, paragraphs[index].text.size())};
}

Position position_of(detail::StoryText& story, DocumentState& doc, Place place) {
    std::vector<Paragraph>& paragraphs = story.paragraphs(doc.inserted);
    // place.paragraph must index an existing paragraph.
    if (paragraphs.empty()) return {};
    return {paragraphs[place.paragraph].node, place.offset};
}

std::string story_text(DocumentState& doc, detail::StoryText& story) {
    std::string text;
    // Every paragraph, the last included, ends with "\r": "ab" and "c" give "ab\rc\r".
    for (const Paragraph& p : story.paragraphs(doc.inserted)) text += p.text + "\r";
    return text;
}

std::string selection_text(DocumentState& doc) {
    detail::StoryText& story = doc.story(doc.selection.story);
    if (doc.selection.whole_story) return story_text(doc, story);
    std::vector<Paragraph>& paragraphs = story.paragraphs(doc.inserted);
    Place a = resolve(doc, story, doc.selection.start), b = resolve(doc, story, doc.selection.end);
    if (paragraphs.empty() || b.paragraph < a.paragraph ||
        (a.paragraph == b.paragraph && b.offset <= a.offset))
        return "";
    if (a.paragraph == b.paragraph)
        return paragraphs[a.paragraph].text.substr(a.offset, b.offset - a.offset);
    // The first paragraph's tail and each middle paragraph end with "\r", the last gives its head
    // without one: "ab", "cd", "ef" from (0,1) to (2,1) give "b\rcd\re".
    std::string text = paragraphs[a.paragraph].text.substr(a.offset) + "\r";
    for (std::size_t i = a.paragraph + 1; i < b.paragraph; ++i) text += paragraphs[i].text + "\r";
    return text + paragraphs[b.paragraph].text.substr(0, b.offset);
}

}  // namespace docauto::detail
