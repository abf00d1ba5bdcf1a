/*
 * Builds a story's searchable text from its XML: collect_paragraphs gathers every w:p below the
 * roots, including paragraphs nested in others, and index_paragraph flattens each into a string
 * plus Segments mapping offsets back to the w:t or character elements behind them. StoryText
 * caches the list until invalidated, and reindex rebuilds a single paragraph after an edit. A
 * segment's inserted flag is read from the shared InsertedNodes set at indexing time, so the set
 * must be updated before reindexing.
 */
#include "story.h"

#include <string_view>

namespace docauto::detail {

namespace {

using namespace std::string_view_literals;

bool parent_is_run(pugi::xml_node node) { return node.parent().name() == "w:r"sv; }

// The character an element stands for in the text, or "" when it has none.
std::string_view element_text(pugi::xml_node node) {
    std::string_view name = node.name();
    // Character elements count only directly inside a run; elsewhere they yield no text.
    if (!parent_is_run(node)) return {};
    if (name == "w:tab"sv) return "\t";
    if (name == "w:cr"sv) return "\v";
    // Offsets count bytes of std::string, so a non-ASCII character like this one spans several
    // offsets.
    if (name == "w:noBreakHyphen"sv) return "\u2011";
    if (name == "w:br"sv) {
        std::string_view type = node.attribute("w:type").value();
        if (type == "page"sv) return "\f";
        if (type == "column"sv) return "\x0e";
        // A w:br with no type, or any other type, reads the same as w:cr.
        return "\v";
    }
    return {};
}

void collect(pugi::xml_node node, Paragraph& paragraph, const InsertedNodes& inserted) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view name = child.name();
        // Properties hold no text; a nested paragraph (text box) is a paragraph of its own.
        if (name == "w:pPr"sv || name == "w:rPr"sv || name == "w:p"sv || name == "w:sectPr"sv)
            continue;
        // A w:t is taken wherever it sits; an empty one gives a zero-length segment.
        if (name == "w:t"sv) {
            Segment s;
            s.node = child;
            s.start = paragraph.text.size();
            s.is_text = true;
            s.inserted = inserted.count(key_of(child)) != 0;
            paragraph.text += child.text().get();
            s.length = paragraph.text.size() - s.start;
            paragraph.segments.push_back(s);
            continue;
        }
        std::string_view text = element_text(child);
        if (!text.empty()) {
            Segment s;
            s.node = child;
            s.start = paragraph.text.size();
            s.length = text.size();
            s.inserted = inserted.count(key_of(child)) != 0;
            paragraph.text += text;
            paragraph.segments.push_back(s);
            continue;
        }
        // Any other element is searched through for more characters.
        collect(child, paragraph, inserted);
    }
}

void collect_paragraphs(pugi::xml_node node, XmlPart* part, std::vector<Paragraph>& out) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view name = child.name();
        if (name == "w:p"sv) {
            Paragraph p;
            p.node = child;
            p.part = part;
            out.push_back(std::move(p));
        } else if (name == "w:pPr"sv || name == "w:rPr"sv || name == "w:sectPr"sv ||
                   name == "w:t"sv) {
            continue;
        }
        // A listed paragraph is still searched, so paragraphs nested in it follow it in the list.
        collect_paragraphs(child, part, out);
    }
}

}  // namespace

void index_paragraph(Paragraph& paragraph, const InsertedNodes& inserted) {
    paragraph.text.clear();
    paragraph.segments.clear();
    // The folded copy derives from the text, so it is marked stale.
    paragraph.folded_valid = false;
    collect(paragraph.node, paragraph, inserted);
}

std::vector<Paragraph>& StoryText::paragraphs(const InsertedNodes& inserted) {
    // Stays cached until invalidate or add_root; roots are walked in the order they were added.
    if (valid_) return paragraphs_;
    paragraphs_.clear();
    for (const Root& root : roots_) collect_paragraphs(root.node, root.part, paragraphs_);
    for (Paragraph& p : paragraphs_) index_paragraph(p, inserted);
    valid_ = true;
    return paragraphs_;
}

void StoryText::reindex(std::size_t index, const InsertedNodes& inserted) {
    // The list must already be built and the index in range; paragraphs added or removed need
    // invalidate instead.
    index_paragraph(paragraphs_[index], inserted);
}

std::size_t StoryText::index_of(pugi::xml_node paragraph, const InsertedNodes& inserted) {
    // Linear search by node, rebuilding the list first when it is stale.
    std::vector<Paragraph>& all = paragraphs(inserted);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].node == paragraph) return i;
    return npos;
}

bool paragraph_is_empty(pugi::xml_node paragraph) {
    for (pugi::xml_node child : paragraph.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view name = child.name();
        if (name == "w:pPr"sv || name == "w:proofErr"sv) continue;
        // Any other child, such as a bookmark or hyperlink, counts as content.
        if (name != "w:r"sv) return false;
        for (pugi::xml_node inner : child.children()) {
            if (inner.type() != pugi::node_element) continue;
            std::string_view inner_name = inner.name();
            if (inner_name == "w:rPr"sv || inner_name == "w:lastRenderedPageBreak"sv) continue;
            // An empty w:t still counts as empty; any other run child, such as a tab or drawing,
            // does not.
            if (inner_name == "w:t"sv && inner.text().get()[0] == '\0') continue;
            return false;
        }
    }
    return true;
}

bool paragraph_ends_cell(pugi::xml_node paragraph) {
    if (paragraph.parent().name() != "w:tc"sv) return false;
    // A later w:p or w:tbl sibling in the same w:tc means the cell goes on.
    for (pugi::xml_node next = paragraph.next_sibling(); next; next = next.next_sibling())
        if (next.type() == pugi::node_element &&
            (next.name() == "w:p"sv || next.name() == "w:tbl"sv))
            return false;
    return true;
}

}  // namespace docauto::detail
