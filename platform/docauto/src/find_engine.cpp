/*
 * Carries out Find and Replace on the selection's story. execute_find refuses unsupported options,
 * splits the search and replacement text into pieces, and sends a search made of one paragraph
 * mark to execute_marks. Any other search walks stretches of paragraphs from the insertion point,
 * wrapping when asked, and find_in finds matches that avoid inserted segments. Each match is
 * either selected or replaced through replace_in_paragraph, followed by story.reindex on that
 * paragraph.
 */
#include <optional>

#include "docauto/error.h"
#include "editing.h"
#include "paragraph_edit.h"
#include "zip_package.h"

namespace docauto::detail {

namespace {

struct Matcher {
    std::string needle;
    bool match_case;
    bool whole_word;
};

// The lowered copy is cached and reused while folded_valid is set. Offsets found in it are used as
// offsets into p.text.
const std::string& haystack(Paragraph& p, bool match_case) {
    if (match_case) return p.text;
    if (!p.folded_valid) {
        p.folded = lower_ascii(p.text);
        p.folded_valid = true;
    }
    return p.folded;
}

// Segments are taken to be ordered by start, so the loop stops at the first one starting at or
// after the end. An inserted [3, 7) overlaps the match [5, 9) but not the match [7, 9).
bool overlaps_inserted(const Paragraph& p, std::size_t start, std::size_t end) {
    for (const Segment& s : p.segments) {
        if (s.start >= end) break;
        if (s.inserted && s.end() > start) return true;
    }
    return false;
}

// Any byte at or above 0x80 counts as part of a word, so text next to a non-ASCII letter is not a
// whole-word match.
bool word_char(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
           u == '_';
}

// The first match starting in [from, until) that lies wholly in the paragraph's own text.
std::optional<std::size_t> find_in(Paragraph& p, const Matcher& m, std::size_t from, std::size_t until) {
    // Only the start of a match must lie before until; the match itself may run past it.
    const std::string& hay = haystack(p, m.match_case);
    while (from < until) {
        std::size_t at = hay.find(m.needle, from);
        if (at == std::string::npos || at >= until) return std::nullopt;
        std::size_t end = at + m.needle.size();
        bool word_ok = !m.whole_word ||
                       ((at == 0 || !word_char(hay[at - 1])) && (end == hay.size() || !word_char(hay[end])));
        if (word_ok && !overlaps_inserted(p, at, end)) return at;
        // Moving on by one byte lets a later candidate overlap a rejected one.
        from = at + 1;
    }
    return std::nullopt;
}

void select(DocumentState& doc, pugi::xml_node paragraph, std::size_t start, std::size_t end) {
    doc.selection.whole_story = false;
    doc.selection.start = {paragraph, start};
    doc.selection.end = {paragraph, end};
}

void check_request(const FindRequest& r) {
    auto refuse = [](const std::string& what) {
        return AutomationError(ErrorNumber::CommandFailed, what + " is not offered by this word processor.");
    };
    // Unsupported options throw before anything is searched or changed.
    if (r.match_wildcards) throw refuse("Finding with wildcards");
    if (r.match_sounds_like) throw refuse("Finding by sound");
    if (r.match_all_word_forms) throw refuse("Finding all word forms");
    if (r.format) throw refuse("Finding formatting");
    if (!r.forward) throw refuse("Finding backwards");
}

// Paragraph marks: the only change offered is adding text after each mark ("^p" -> "^p...").
bool execute_marks(DocumentState& doc, detail::StoryText& story, const FindRequest& r, Place from,
                   const std::vector<Piece>& replacement) {
    std::vector<Piece> after;
    if (r.replace != ReplaceMode::None) {
        // The replacement must start with a paragraph mark; the rest is inserted at the start of
        // the next paragraph.
        if (replacement.empty() || replacement.front().kind != Piece::ParagraphMark)
            throw AutomationError(ErrorNumber::CommandFailed,
                                  "A paragraph mark can only be replaced by a paragraph mark followed "
                                  "by other text.");
        after.assign(replacement.begin() + 1, replacement.end());
        for (const Piece& p : after)
            if (p.kind == Piece::ParagraphMark)
                throw AutomationError(ErrorNumber::CommandFailed,
                                      "Adding paragraphs by replacing is not offered.");
    }
    std::vector<Paragraph>& paragraphs = story.paragraphs(doc.inserted);
    std::vector<std::size_t> marks;  // paragraphs whose mark is a paragraph mark, in search order
    // The last paragraph has no following paragraph, and a paragraph that ends a table cell has no
    // paragraph mark, so neither counts.
    auto has_mark = [&](std::size_t i) {
        return i + 1 < paragraphs.size() && !paragraph_ends_cell(paragraphs[i].node);
    };
    for (std::size_t i = from.paragraph; i < paragraphs.size(); ++i)
        if (has_mark(i)) marks.push_back(i);
    if (r.wrap == Wrap::Continue)
        for (std::size_t i = 0; i < from.paragraph && i < paragraphs.size(); ++i)
            if (has_mark(i)) marks.push_back(i);
    if (marks.empty()) return false;
    // Marks are collected before anything changes. Since the inserted text holds no paragraph
    // mark, the paragraph indices stay valid while the later ones are edited.
    if (r.replace == ReplaceMode::One) marks.erase(marks.begin() + 1, marks.end());

    if (r.replace == ReplaceMode::None) {
        std::size_t i = marks.front();
        // A plain find selects an empty point at the end of the paragraph's text.
        select(doc, paragraphs[i].node, paragraphs[i].text.size(), paragraphs[i].text.size());
        return true;
    }
    bool first = true;
    for (std::size_t i : marks) {
        Paragraph& next = paragraphs[i + 1];
        std::size_t length = replace_in_paragraph(next, 0, 0, after, doc.inserted);
        story.reindex(i + 1, doc.inserted);
        if (first) select(doc, next.node, 0, length);
        first = false;
    }
    return true;
}

}  // namespace

bool execute_find(DocumentState& doc, const FindRequest& r) {
    check_request(r);
    std::vector<Piece> pieces = split_pieces(r.text, r.special_codes);
    std::vector<Piece> replacement = split_pieces(r.replacement, r.special_codes);
    if (pieces.empty()) return false;

    detail::StoryText& story = doc.story(doc.selection.story);
    std::vector<Paragraph>& paragraphs = story.paragraphs(doc.inserted);
    if (paragraphs.empty()) return false;
    const SelectionState& sel = doc.selection;
    // A whole-story selection searches from the story's start. Otherwise the search starts at the
    // end of a non-empty selection, so the selected match is not found again.
    Place from = sel.whole_story ? Place{} : resolve(doc, story, sel.collapsed() ? sel.start : sel.end);

    bool has_mark = false;
    for (const Piece& p : pieces) has_mark |= p.kind == Piece::ParagraphMark;
    // A paragraph mark must be the whole search; any other mix is refused.
    if (has_mark) {
        if (pieces.size() != 1)
            throw AutomationError(ErrorNumber::CommandFailed,
                                  "Finding text across paragraphs is not offered by this word processor.");
        return execute_marks(doc, story, r, from, replacement);
    }
    for (const Piece& p : replacement)
        if (p.kind == Piece::ParagraphMark)
            throw AutomationError(ErrorNumber::CommandFailed,
                                  "Adding paragraphs by replacing is not offered by this word processor.");

    Matcher m{model_text(pieces), r.match_case, r.match_whole_word};
    // The needle is lowered to match the lowered haystack that find_in uses when case does not
    // matter.
    if (!m.match_case) m.needle = lower_ascii(m.needle);

    // The stretches searched, in order: from the insertion point to the story's end, then
    // (wrapping) from its start up to the insertion point.
    struct Stretch {
        std::size_t paragraph, from, until;
    };
    std::vector<Stretch> order;
    const std::size_t all = std::string::npos;
    // From the insertion point {2, 5} in four paragraphs with wrapping, the order is (2, 5 to
    // end), (3), (0), (1), then (2, 0 to 5).
    order.push_back({from.paragraph, from.offset, all});
    for (std::size_t i = from.paragraph + 1; i < paragraphs.size(); ++i) order.push_back({i, 0, all});
    if (r.wrap == Wrap::Continue) {
        for (std::size_t i = 0; i < from.paragraph; ++i) order.push_back({i, 0, all});
        if (from.offset > 0) order.push_back({from.paragraph, 0, from.offset});
    }

    bool found = false;
    for (const Stretch& stretch : order) {
        Paragraph& p = paragraphs[stretch.paragraph];
        std::size_t pos = stretch.from;
        std::size_t until = stretch.until;
        for (;;) {
            // npos, meaning the whole paragraph, is capped at the paragraph's length.
            std::optional<std::size_t> at = find_in(p, m, pos, std::min(until, p.text.size()));
            if (!at) break;
            std::size_t end = *at + m.needle.size();
            if (r.replace == ReplaceMode::None) {
                select(doc, p.node, *at, end);
                return true;
            }
            std::size_t old_size = p.text.size();
            std::size_t length = replace_in_paragraph(p, *at, end, replacement, doc.inserted);
            story.reindex(stretch.paragraph, doc.inserted);
            if (!found) select(doc, p.node, *at, *at + length);
            found = true;
            if (r.replace == ReplaceMode::One) return true;
            // The search goes on after the replacement text, so the replacement is never searched
            // again.
            pos = *at + length;
            // A bounded stretch moves its end by the change in length, so it still stops at the
            // original insertion point. For example, with until at 5, replacing "ab" at 0 by "xyz"
            // moves until to 6.
            if (until != all) until = until + p.text.size() - old_size;
        }
    }
    // True when at least one replacement was made; the selection covers the first one.
    return found;
}

}  // namespace docauto::detail
