/*
 * Edits one paragraph's WordprocessingML by character offsets into its indexed text, using the
 * Segment list (each w:t or character element with its start and length) to find the XML node
 * behind a position. Replacement, insertion at the start and splitting each locate a segment, cut
 * a w:t where needed, and write new w:t, w:tab and w:br nodes through emit, which records each one
 * in the shared InsertedNodes set; remove_node keeps removed nodes out of that set. Each edit
 * marks the owning part dirty but leaves the paragraph's text and segments stale, so offsets must
 * not be reused before reindexing.
 */
#include "paragraph_edit.h"

#include "word_package.h"

#include <algorithm>
#include <string_view>

namespace docauto::detail {

namespace {

using namespace std::string_view_literals;

// True for element names ending in "Pr" with something before it, such as w:rPr or w:pPr;
// split_paragraph copies these into each new half and does not count them as content.
bool is_property_name(std::string_view name) {
    return name.size() > 2 && name.substr(name.size() - 2) == "Pr"sv;
}

// Writes the pieces as run content right after `after` (or, when `after` is null, right
// before `before`); returns the last node written, or `after` when nothing was.
pugi::xml_node emit(pugi::xml_node parent, pugi::xml_node after, pugi::xml_node before,
                    const std::vector<Piece>& pieces, InsertedNodes& inserted) {
    // Once a node is written, every later piece chains after the previous one, so with `before`
    // only the first piece goes before it and the pieces keep their order.
    pugi::xml_node last = after;
    for (const Piece& piece : pieces) {
        // Text becomes w:t and Tab becomes w:tab; every other kind becomes w:br, which gets
        // w:type="page" only for PageBreak.
        const char* name = piece.kind == Piece::Text  ? "w:t"
                           : piece.kind == Piece::Tab ? "w:tab"
                                                      : "w:br";
        pugi::xml_node node;
        if (last) node = parent.insert_child_after(name, last);
        else if (before) node = parent.insert_child_before(name, before);
        else node = parent.append_child(name);
        if (piece.kind == Piece::Text) set_text(node, piece.text);
        if (piece.kind == Piece::PageBreak) node.append_attribute("w:type") = "page";
        // Recorded so that the next indexing flags this node's segment as inserted.
        inserted.insert(key_of(node));
        last = node;
    }
    return last;
}

// An empty w:t gives a zero-length segment, so those are skipped; returns segments.size() when the
// paragraph has no characters.
std::size_t first_nonempty(const std::vector<Segment>& segments) {
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].length > 0) return i;
    return segments.size();
}

// The segment holding character `at`.
std::size_t segment_at(const std::vector<Segment>& segments, std::size_t at) {
    // Zero-length segments are skipped because their range holds no character; e.g. segments [0,3)
    // and [3,4) give index 1 for at = 3, and size() for at = 4.
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].length > 0 && at >= segments[i].start && at < segments[i].end()) return i;
    return segments.size();
}

// Only element children other than w:rPr count as content.
bool run_has_content(pugi::xml_node run) {
    for (pugi::xml_node child : run.children())
        if (child.type() == pugi::node_element && child.name() != "w:rPr"sv) return true;
    return false;
}

// A run for text at a point with no characters around: formatted like the paragraph mark.
pugi::xml_node new_run(pugi::xml_node paragraph) {
    // Appended after every other child; it is only used when the paragraph has no characters.
    pugi::xml_node run = paragraph.append_child("w:r");
    pugi::xml_node mark_format = paragraph.child("w:pPr").child("w:rPr");
    if (mark_format) run.append_copy(mark_format);
    return run;
}

}  // namespace

void set_text(pugi::xml_node t, const std::string& text) {
    t.text().set(text.c_str());
    // The xml:space="preserve" attribute keeps leading and trailing blanks; an existing xml:space
    // value is left as it is.
    if (!t.attribute("xml:space")) t.append_attribute("xml:space") = "preserve";
}

namespace {
// Clears the node and every element below it, so the set keeps no key of a node taken out of the
// tree.
void forget(pugi::xml_node node, InsertedNodes& inserted) {
    inserted.erase(key_of(node));
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) forget(child, inserted);
}
}  // namespace

void remove_node(pugi::xml_node node, InsertedNodes& inserted) {
    // Skips the recursive walk when nothing is marked.
    if (!inserted.empty()) forget(node, inserted);
    node.parent().remove_child(node);
}

void mark_inserted(pugi::xml_node node, InsertedNodes& inserted) {
    // Marks only elements that produce characters; containers such as runs are walked but not
    // marked themselves.
    std::string_view name = node.name();
    if (name == "w:t"sv || name == "w:tab"sv || name == "w:br"sv || name == "w:cr"sv ||
        name == "w:noBreakHyphen"sv)
        inserted.insert(key_of(node));
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) mark_inserted(child, inserted);
}

std::size_t replace_in_paragraph(Paragraph& paragraph, std::size_t start, std::size_t end,
                                 const std::vector<Piece>& pieces, InsertedNodes& inserted) {
    const std::size_t inserted_length = model_text(pieces).size();
    // Set before any early return, even one that changes nothing.
    if (paragraph.part) paragraph.part->dirty = true;
    std::vector<Segment>& segments = paragraph.segments;

    if (start == end) {
        if (pieces.empty()) return 0;
        if (start > 0) {
            // If no segment holds the character before the point, nothing is inserted and 0 is
            // returned.
            std::size_t i = segment_at(segments, start - 1);
            if (i == segments.size()) return 0;
            const Segment& s = segments[i];
            pugi::xml_node run = s.node.parent();
            // The point is strictly inside this w:t, so it is cut around the pieces: s.start = 10,
            // text "Hello", start = 12 gives local = 2, leaving "He", the pieces, then a new w:t
            // "llo".
            if (s.is_text && start < s.end()) {
                std::string full = s.node.text().get();
                std::size_t local = start - s.start;
                set_text(s.node, full.substr(0, local));
                pugi::xml_node last = emit(run, s.node, {}, pieces, inserted);
                pugi::xml_node tail = run.insert_child_after("w:t", last);
                set_text(tail, full.substr(local));
                // The tail continues the original text, so it inherits its inserted mark.
                if (s.inserted) inserted.insert(key_of(tail));
            } else {
                // At the end of a w:t, or after a tab or break, the pieces just follow the node.
                emit(run, s.node, {}, pieces, inserted);
            }
            return inserted_length;
        }
        // At offset 0 the pieces go before the first character, in its run; a paragraph without
        // characters gets a new run.
        std::size_t i = first_nonempty(segments);
        if (i == segments.size()) {
            pugi::xml_node run = new_run(paragraph.node);
            emit(run, {}, {}, pieces, inserted);
        } else {
            emit(segments[i].node.parent(), {}, segments[i].node, pieces, inserted);
        }
        return inserted_length;
    }

    // Only the first replaced segment receives the pieces; later segments in the range are trimmed
    // or removed.
    std::size_t i = segment_at(segments, start);
    if (i == segments.size()) return 0;
    std::vector<pugi::xml_node> runs;
    const Segment& first = segments[i];
    pugi::xml_node first_run = first.node.parent();
    if (first.is_text) {
        std::string full = first.node.text().get();
        std::size_t local_start = start - first.start;
        // Clipped to this segment: first.start = 5, text "abcdef", range [7, 9) gives prefix "ab"
        // and suffix "ef"; range [7, 20) gives suffix "" and the loop below handles the rest.
        std::size_t local_end = std::min(end, first.end()) - first.start;
        std::string prefix = full.substr(0, local_start), suffix = full.substr(local_end);
        set_text(first.node, prefix);
        pugi::xml_node last = emit(first_run, first.node, {}, pieces, inserted);
        if (!suffix.empty()) set_text(first_run.insert_child_after("w:t", last), suffix);
        // Removed only after emitting, because the node served as the pieces' anchor.
        if (prefix.empty()) remove_node(first.node, inserted);
    } else {
        // A tab or break is one character, so the whole element is replaced.
        emit(first_run, {}, first.node, pieces, inserted);
        remove_node(first.node, inserted);
    }
    runs.push_back(first_run);

    // Segments are in text order, so the scan stops at the first one starting at or after `end`.
    for (std::size_t j = i + 1; j < segments.size() && segments[j].start < end; ++j) {
        const Segment& s = segments[j];
        if (s.length == 0) continue;
        pugi::xml_node run = s.node.parent();
        // A segment reaching past `end` keeps its characters from `end` on; e.g. s.start = 20,
        // "wxyz", end = 22 leaves "yz". One ending inside the range is removed.
        if (s.is_text && end < s.end()) {
            std::string full = s.node.text().get();
            set_text(s.node, full.substr(end - s.start));
        } else {
            remove_node(s.node, inserted);
        }
        // A run's segments are adjacent, so comparing with the last entry lists each run once.
        if (runs.back() != run) runs.push_back(run);
    }
    for (pugi::xml_node run : runs)
        if (run.name() == "w:r"sv && !run_has_content(run)) remove_node(run, inserted);
    return inserted_length;
}

pugi::xml_node run_at(const Paragraph& paragraph, std::size_t offset) {
    // At offset 0, or when the character before is not found, falls back to the paragraph's first
    // character.
    std::size_t i = offset > 0 ? segment_at(paragraph.segments, offset - 1) : paragraph.segments.size();
    if (i == paragraph.segments.size()) i = first_nonempty(paragraph.segments);
    if (i == paragraph.segments.size()) return {};
    return paragraph.segments[i].node.parent();
}

std::size_t insert_run_at_start(Paragraph& paragraph, pugi::xml_node format,
                                const std::vector<Piece>& pieces, InsertedNodes& inserted) {
    if (pieces.empty()) return 0;
    if (paragraph.part) paragraph.part->dirty = true;
    pugi::xml_node p = paragraph.node;
    pugi::xml_node properties = p.child("w:pPr");
    // w:pPr stays the first child; without it the run goes first.
    pugi::xml_node run = properties ? p.insert_child_after("w:r", properties) : p.prepend_child("w:r");
    if (format) run.append_copy(format);
    emit(run, {}, {}, pieces, inserted);
    return model_text(pieces).size();
}

pugi::xml_node split_paragraph(Paragraph& paragraph, std::size_t offset, InsertedNodes& inserted) {
    pugi::xml_node p = paragraph.node;
    if (paragraph.part) paragraph.part->dirty = true;
    pugi::xml_node last_of_head;  // everything after it goes to the new paragraph
    if (offset > 0) {
        // Clamping to the text length makes an offset past the end split after the last character.
        std::size_t i = segment_at(paragraph.segments, std::min(offset, paragraph.text.size()) - 1);
        if (i < paragraph.segments.size()) {
            const Segment& s = paragraph.segments[i];
            // Only a w:t is cut; after a tab or break, or at a w:t's end, the split falls right
            // after the node.
            if (s.is_text && offset < s.end()) {
                std::string full = s.node.text().get();
                std::size_t local = offset - s.start;
                set_text(s.node, full.substr(0, local));
                pugi::xml_node tail = s.node.parent().insert_child_after("w:t", s.node);
                set_text(tail, full.substr(local));
                if (s.inserted) inserted.insert(key_of(tail));
            }
            // With offset 0 or no character found, last_of_head stays null and every child after
            // w:pPr moves.
            last_of_head = s.node;
        }
    }

    pugi::xml_node node = last_of_head;
    if (node) {
        // Cut every container between the character and the paragraph in two (runs,
        // hyperlinks, content controls), each half with the container's properties.
        for (pugi::xml_node parent = node.parent(); parent != p; node = parent, parent = parent.parent()) {
            // Climbing up then moves this new half along with the container's later siblings: for
            // p > w:hyperlink > w:r > w:t the first pass splits the run, the second the hyperlink,
            // half run included.
            pugi::xml_node half = parent.parent().insert_child_after(parent.name(), parent);
            for (pugi::xml_attribute a : parent.attributes()) half.append_copy(a);
            for (pugi::xml_node c = parent.first_child(); c && c != node; c = c.next_sibling())
                if (c.type() == pugi::node_element && is_property_name(c.name())) half.append_copy(c);
            for (pugi::xml_node moved = node.next_sibling(); moved;) {
                pugi::xml_node next = moved.next_sibling();
                half.append_move(moved);
                moved = next;
            }
            bool has_content = false;
            for (pugi::xml_node c : half.children())
                if (c.type() == pugi::node_element && !is_property_name(c.name())) has_content = true;
            // A half holding only properties is dropped, so a split at a run's end adds no empty
            // run.
            if (!has_content) parent.parent().remove_child(half);
        }
    }

    pugi::xml_node second = p.parent().insert_child_after("w:p", p);
    for (pugi::xml_attribute a : p.attributes()) {
        std::string_view name = a.name();
        // The new paragraph never receives the w14 paragraph and text ids.
        if (name != "w14:paraId"sv && name != "w14:textId"sv) second.append_copy(a);
    }
    pugi::xml_node properties = p.child("w:pPr");
    if (properties) {
        second.append_copy(properties);
        // The copy keeps the w:sectPr, so only the second paragraph has the section break.
        if (pugi::xml_node section = properties.child("w:sectPr")) properties.remove_child(section);
    }
    // `node` is now the paragraph's top-level child holding the split point; the copied w:pPr
    // stays first in the new paragraph because it was appended before these moves.
    pugi::xml_node moved = node ? node.next_sibling()
                                : (properties ? properties.next_sibling() : p.first_child());
    while (moved) {
        pugi::xml_node next = moved.next_sibling();
        second.append_move(moved);
        moved = next;
    }
    return second;
}

}  // namespace docauto::detail
