// Changes to one paragraph's XML in terms of its text positions. The caller indexes the
// paragraph again afterwards.
#pragma once

#include <vector>

#include "story.h"
#include "text_pieces.h"

namespace docauto::detail {

// Replaces characters [start, end) with the pieces (no paragraph marks). The new content goes
// into the run of the first replaced character (for an insertion, of the character before it),
// so it keeps that run's formatting; runs left empty are removed. Returns the length of the
// inserted text.
std::size_t replace_in_paragraph(Paragraph& paragraph, std::size_t start, std::size_t end,
                                 const std::vector<Piece>& pieces, InsertedNodes& inserted);

// Splits before character `offset`: the paragraph keeps what comes before, the new paragraph
// (returned, placed right after it) gets the rest and the paragraph's properties. A section
// break stays with the second half, where the paragraph mark is.
pugi::xml_node split_paragraph(Paragraph& paragraph, std::size_t offset, InsertedNodes& inserted);

// The run whose formatting text typed at `offset` takes (the run of the character before it,
// else the paragraph's first), or null.
pugi::xml_node run_at(const Paragraph& paragraph, std::size_t offset);
// Puts the pieces in a new run at the paragraph's start, formatted by `format` (a w:rPr or null).
std::size_t insert_run_at_start(Paragraph& paragraph, pugi::xml_node format,
                                const std::vector<Piece>& pieces, InsertedNodes& inserted);

// Removes the node and forgets whatever of it was marked inserted.
void remove_node(pugi::xml_node node, InsertedNodes& inserted);
// Marks every character node below `node` as inserted.
void mark_inserted(pugi::xml_node node, InsertedNodes& inserted);
// Sets a w:t's text, keeping its blanks.
void set_text(pugi::xml_node t, const std::string& text);

}  // namespace docauto::detail
