// The text of a story as find and replace see it: the story's paragraphs in document order
// (also those in tables and text boxes), each with its characters and the XML nodes they come
// from. Built once and kept; only a paragraph that changes is indexed again.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace docauto::detail {

struct XmlPart;

// Nodes a replacement or a paste put in; their text is never matched again.
using InsertedNodes = std::unordered_set<const void*>;

inline const void* key_of(pugi::xml_node node) { return node.internal_object(); }

struct Segment {
    pugi::xml_node node;  // a w:t, or a w:tab / w:br / w:cr / w:noBreakHyphen element
    std::size_t start = 0, length = 0;
    bool is_text = false;
    bool inserted = false;
    std::size_t end() const { return start + length; }
};

struct Paragraph {
    pugi::xml_node node;
    XmlPart* part = nullptr;
    std::string text;
    std::vector<Segment> segments;
    std::string folded;  // text with ASCII letters in lower case, made on demand
    bool folded_valid = false;
};

void index_paragraph(Paragraph& paragraph, const InsertedNodes& inserted);

class StoryText {
public:
    struct Root {
        XmlPart* part;
        pugi::xml_node node;  // w:body, w:hdr or w:ftr
    };

    void add_root(XmlPart* part, pugi::xml_node node) { roots_.push_back({part, node}); valid_ = false; }
    const std::vector<Root>& roots() const { return roots_; }

    std::vector<Paragraph>& paragraphs(const InsertedNodes& inserted);
    // After paragraphs were added or removed.
    void invalidate() { valid_ = false; }
    void reindex(std::size_t index, const InsertedNodes& inserted);
    // The paragraph's position, or npos when it is no longer in the story.
    std::size_t index_of(pugi::xml_node paragraph, const InsertedNodes& inserted);

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    std::vector<Root> roots_;
    std::vector<Paragraph> paragraphs_;
    bool valid_ = false;
};

// Whether the paragraph holds nothing but formatting: no text, pictures, fields or bookmarks.
bool paragraph_is_empty(pugi::xml_node paragraph);
// The paragraph ends a table cell (its mark is the cell's end, not a paragraph mark).
bool paragraph_ends_cell(pugi::xml_node paragraph);

}  // namespace docauto::detail
