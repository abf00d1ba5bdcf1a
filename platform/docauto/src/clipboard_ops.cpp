// Copy and paste between documents. A whole story travels as its block XML with what it needs
// from its package (pictures, hyperlink targets, styles, namespace declarations); anything that
// would point at a part left behind (comments, footnotes, charts, numbering) is dropped so the
// letter stays valid.
#include <set>
#include <string_view>

#include "docauto/error.h"
#include "editing.h"
#include "paragraph_edit.h"
#include "text_pieces.h"

namespace docauto::detail {

namespace {

using namespace std::string_view_literals;

// Matches a relationship type ending such as ".../image"; a suffix longer than the text never
// matches.
bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Goes by the literal "r:" prefix of the attribute name, so relationship references are recognised
// only when written with that prefix.
bool is_relationship_attribute(std::string_view name) { return name.substr(0, 2) == "r:"sv; }

// Elements that refer to parts or ids of the source document and cannot travel.
bool is_dropped_element(std::string_view name) {
    // Bookmarks, comments, notes and permissions refer to ids or parts of the source. w:sectPr
    // would carry the source's section layout, and w:numPr refers to numbering that is not
    // carried.
    static const std::set<std::string_view> dropped = {
        "w:bookmarkStart",     "w:bookmarkEnd",      "w:commentRangeStart", "w:commentRangeEnd",
        "w:commentReference",  "w:footnoteReference", "w:endnoteReference", "w:permStart",
        "w:permEnd",           "w:sectPr",           "w:numPr",
    };
    return dropped.count(name) != 0;
}

void collect_style_ids(pugi::xml_node node, std::set<std::string>& ids) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view name = child.name();
        // Paragraph, run and table style ids are gathered from the whole subtree; the set keeps
        // each id once.
        if (name == "w:pStyle"sv || name == "w:rStyle"sv || name == "w:tblStyle"sv)
            ids.insert(child.attribute("w:val").value());
        collect_style_ids(child, ids);
    }
}

// Relationship attributes of the copy get clipboard keys; the relationships they named are
// captured (pictures with their bytes).
void capture_relationships(pugi::xml_node node, WordPackage& source, const std::string& part_name,
                           const std::vector<Relationship>& rels, Clipboard& clipboard) {
    for (pugi::xml_attribute a : node.attributes()) {
        if (!is_relationship_attribute(a.name())) continue;
        // Keys run cb1, cb2, ... over the whole copy, one per attribute. A relationship id
        // referred to twice therefore gets two keys, and each is captured on its own.
        std::string key = "cb" + std::to_string(clipboard.relationships.size() + 1);
        CopiedRelationship copied;
        for (const Relationship& rel : rels) {
            if (rel.id != a.value()) continue;
            copied.type = rel.type;
            copied.external = rel.external;
            if (rel.external) {
                copied.target = rel.target;
            } else if (ends_with(rel.type, "/image")) {
                copied.target = WordPackage::resolve(part_name, rel.target);
                if (source.has_part(copied.target)) {
                    copied.bytes = source.zip().read(copied.target);
                    copied.content_type = source.content_type(copied.target);
                } else {
                    // An image whose part is missing gets an empty type, which target_relationship
                    // treats as something that cannot be carried.
                    copied.type.clear();
                }
            } else {
                copied.type.clear();  // charts, embeddings ...: not carried
            }
        }
        // An id with no matching relationship is still stored, with an empty type, so the paste
        // drops what referred to it.
        clipboard.relationships[key] = copied;
        a.set_value(key.c_str());
    }
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
            capture_relationships(child, source, part_name, rels, clipboard);
}

void capture_styles(WordPackage& source, Clipboard& clipboard) {
    XmlPart* styles = source.styles();
    if (!styles) return;
    std::set<std::string> wanted;
    collect_style_ids(clipboard.blocks.document_element(), wanted);
    std::set<std::string> done;
    pugi::xml_node root = clipboard.styles.append_child("styles");
    // Work-list closure over style links. A paragraph in "Heading1" that is based on "Normal" and
    // names "Normal" as its next style brings both definitions. The done set stops loops such as
    // two styles naming each other, and ids the source does not define are skipped.
    while (!wanted.empty()) {
        std::string id = *wanted.begin();
        wanted.erase(wanted.begin());
        if (!done.insert(id).second) continue;
        pugi::xml_node style = styles->xml.document_element().find_child_by_attribute(
            "w:style", "w:styleId", id.c_str());
        if (!style) continue;
        root.append_copy(style);
        for (const char* link : {"w:basedOn", "w:next", "w:link"})
            if (pugi::xml_node l = style.child(link)) wanted.insert(l.attribute("w:val").value());
    }
}

struct PasteTarget {
    WordPackage& package;
    XmlPart& part;
    const Clipboard& clipboard;
    // Caches each key's result, including "", so a key is resolved and its picture written at most
    // once per paste.
    std::map<std::string, std::string> new_ids;  // clipboard key -> relationship id in the target
    // Starts one above the largest wp:docPr id already in the target part, so each pasted drawing
    // gets a fresh id.
    unsigned next_drawing_id;
};

// The target's relationship for a clipboard key, or "" when it cannot be carried over.
std::string target_relationship(PasteTarget& t, const std::string& key) {
    auto known = t.new_ids.find(key);
    if (known != t.new_ids.end()) return known->second;
    std::string id;
    auto it = t.clipboard.relationships.find(key);
    if (it != t.clipboard.relationships.end() && !it->second.type.empty()) {
        const CopiedRelationship& rel = it->second;
        if (rel.external) {
            id = t.package.add_relationship(t.part.name, rel.type, rel.target, true);
        } else {
            std::string extension;
            auto dot = rel.target.rfind('.');
            // A source target of "media/image1.png" gives ".png"; a target with no dot gives a
            // name with no extension.
            if (dot != std::string::npos) extension = rel.target.substr(dot);
            std::string name = t.package.zip().unused_name("word/media/pasted", extension);
            t.package.zip().write(name, rel.bytes);
            if (!rel.content_type.empty()) t.package.ensure_content_type(name, rel.content_type);
            // The new relationship's target is made relative to the part being pasted into, not to
            // the source part.
            id = t.package.add_relationship(t.part.name, rel.type,
                                            WordPackage::relative_target(t.part.name, name), false);
        }
    }
    t.new_ids[key] = id;
    return id;
}

enum class Fate { Keep, Drop, DropPicture };

bool is_picture(std::string_view name) {
    return name == "w:drawing"sv || name == "w:pict"sv || name == "w:object"sv;
}

// Where a lost picture stops taking its surroundings with it.
bool stops_picture(std::string_view name) {
    // Dropping stops at these elements: once a lost picture's DropPicture reaches one of them,
    // only the child carrying the failure is removed and the run, paragraph or cell is kept.
    return name == "w:r"sv || name == "w:p"sv || name == "w:tc"sv || name == "w:tr"sv ||
           name == "w:tbl"sv || name == "w:hyperlink"sv || name == "w:sdtContent"sv ||
           name == "w:txbxContent"sv;
}

// Makes a pasted node fit its new package. DropPicture: it points at a part that was not
// carried, so the picture (or object) around it goes as a whole.
Fate adapt(pugi::xml_node node, PasteTarget& t) {
    std::string_view name = node.name();
    if (is_dropped_element(name)) return Fate::Drop;
    for (pugi::xml_attribute a = node.first_attribute(); a;) {
        pugi::xml_attribute next = a.next_attribute();
        std::string_view attribute = a.name();
        // These paragraph and text ids are removed rather than carried into the target.
        if (attribute == "w14:paraId"sv || attribute == "w14:textId"sv) {
            node.remove_attribute(a);
        } else if (is_relationship_attribute(attribute)) {
            std::string id = target_relationship(t, a.value());
            if (!id.empty()) a.set_value(id.c_str());
            else if (name == "w:hyperlink"sv) node.remove_attribute(a);
            else return is_picture(name) ? Fate::Drop : Fate::DropPicture;
        }
        a = next;
    }
    // Each pasted drawing is renumbered. With a target maximum of 4, the first pasted docPr gets 5
    // and the next gets 6.
    if (name == "wp:docPr"sv) node.attribute("id").set_value(t.next_drawing_id++);
    for (pugi::xml_node child = node.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        Fate fate = child.type() == pugi::node_element ? adapt(child, t) : Fate::Keep;
        // Propagation: a lost a:blip returns DropPicture, and each ancestor that is neither a
        // picture nor a stopper passes it on. When it reaches w:drawing, that element returns
        // Drop, and its parent w:r removes it. Returning early leaves the rest of the node
        // unprocessed, because the whole node is going.
        if (fate == Fate::DropPicture && !is_picture(child.name()) && !stops_picture(name))
            return is_picture(name) ? Fate::Drop : Fate::DropPicture;
        if (fate != Fate::Keep) node.remove_child(child);
        child = next;
    }
    return Fate::Keep;
}

void collect_prefixes(pugi::xml_node node, std::set<std::string>& prefixes) {
    auto add = [&](std::string_view name) {
        auto colon = name.find(':');
        // xmlns and xml are skipped: xmlns names declarations rather than uses, and the xml prefix
        // needs no declaration.
        if (colon != std::string_view::npos && name.substr(0, colon) != "xmlns"sv &&
            name.substr(0, colon) != "xml"sv)
            prefixes.insert(std::string(name.substr(0, colon)));
    };
    add(node.name());
    for (pugi::xml_attribute a : node.attributes()) add(a.name());
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) collect_prefixes(child, prefixes);
}

unsigned max_drawing_id(pugi::xml_node node) {
    unsigned max = 0;
    // "//" searches the whole document the node belongs to, not only the node's subtree. A docPr
    // without an id counts as 0.
    for (pugi::xpath_node n : node.select_nodes("//wp:docPr"))
        max = std::max(max, n.node().attribute("id").as_uint());
    return max;
}

void merge_styles(WordPackage& package, const Clipboard& clipboard) {
    XmlPart* styles = package.styles();
    pugi::xml_node copied = clipboard.styles.document_element();
    if (!styles || !copied) return;
    pugi::xml_node root = styles->xml.document_element();
    for (pugi::xml_node style : copied.children("w:style")) {
        const char* id = style.attribute("w:styleId").value();
        // A style the target already defines is kept as the target has it; only missing ids are
        // added.
        if (root.find_child_by_attribute("w:style", "w:styleId", id)) continue;
        pugi::xml_node added = root.append_copy(style);
        // Numbering is not carried, so a style's numbering reference is removed rather than left
        // pointing at the target's numbering.
        if (pugi::xml_node numbering = added.child("w:pPr").child("w:numPr"))
            added.child("w:pPr").remove_child(numbering);
        styles->dirty = true;
    }
}

void delete_selection(DocumentState& doc, detail::StoryText& story) {
    SelectionState& sel = doc.selection;
    if (sel.collapsed()) return;
    std::vector<Paragraph>& paragraphs = story.paragraphs(doc.inserted);
    // Clearing a whole story keeps each root's section properties and leaves one empty paragraph
    // before them, so there is still a paragraph to paste into.
    if (sel.whole_story) {
        for (const detail::StoryText::Root& root : story.roots()) {
            for (pugi::xml_node child = root.node.first_child(); child;) {
                pugi::xml_node next = child.next_sibling();
                if (child.name() != "w:sectPr"sv) remove_node(child, doc.inserted);
                child = next;
            }
            pugi::xml_node container = root.node;
            pugi::xml_node section = container.child("w:sectPr");
            if (section) container.insert_child_before("w:p", section);
            else container.append_child("w:p");
            root.part->dirty = true;
        }
        story.invalidate();
        // The selection collapses on the same story with empty positions and whole_story off.
        sel = {sel.story, {}, {}, false};
        return;
    }
    Place a = resolve(doc, story, sel.start), b = resolve(doc, story, sel.end);
    // Only a selection inside one paragraph can be replaced; its text between the two offsets is
    // removed and the selection collapses at the start.
    if (a.paragraph != b.paragraph)
        throw AutomationError(ErrorNumber::CommandFailed,
                              "Replacing a selection of several paragraphs is not offered.");
    if (b.offset > a.offset) {
        replace_in_paragraph(paragraphs[a.paragraph], a.offset, b.offset, {}, doc.inserted);
        paragraphs[a.paragraph].part->dirty = true;
        story.reindex(a.paragraph, doc.inserted);
    }
    sel.start = sel.end = {paragraphs[a.paragraph].node, a.offset};
}

// Plain text: the first line joins the paragraph at the insertion point, each further line
// starts a new paragraph with the same paragraph properties; all of it takes the formatting of
// the insertion point.
Position paste_text(DocumentState& doc, Paragraph paragraph, std::size_t offset, const std::string& text) {
    pugi::xml_node format = run_at(paragraph, offset).child("w:rPr");
    // The format is copied into a document of its own because splitting below may move or remove
    // the run it came from.
    pugi::xml_document format_copy;  // the run may be split away from under us
    if (format) format = format_copy.append_copy(format);
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        std::size_t end = text.find('\r', start);
        // Lines are split on "\r". "a\rb" puts "a" at the insertion point and "b" at the start of
        // a new paragraph, followed by the rest of the original paragraph.
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::vector<Piece> pieces = split_pieces(line, false);
        if (first) {
            offset += replace_in_paragraph(paragraph, offset, offset, pieces, doc.inserted);
        } else {
            paragraph.node = split_paragraph(paragraph, offset, doc.inserted);
            offset = insert_run_at_start(paragraph, format, pieces, doc.inserted);
        }
        index_paragraph(paragraph, doc.inserted);
        first = false;
        // A trailing "\r" makes no extra empty paragraph: "a\rb\r" gives two lines. "a\r\rb" gives
        // three, the middle one empty. Empty text inserts one empty line.
        if (end == std::string::npos || end + 1 >= text.size()) break;
        start = end + 1;
    }
    return {paragraph.node, offset};
}

Position paste_blocks(DocumentState& doc, Paragraph paragraph, std::size_t offset, const Clipboard& clipboard) {
    WordPackage& package = *doc.package;
    XmlPart& part = *paragraph.part;
    pugi::xml_node head = paragraph.node;
    // head keeps the text before the insertion point and tail the text after it. Pasted blocks go
    // between them in clipboard order.
    pugi::xml_node tail = split_paragraph(paragraph, offset, doc.inserted);

    PasteTarget target{package, part, clipboard, {}, max_drawing_id(part.xml.document_element()) + 1};
    std::set<std::string> prefixes;
    pugi::xml_node last = head, last_paragraph;
    for (pugi::xml_node block : clipboard.blocks.document_element().children()) {
        if (block.type() != pugi::node_element) continue;
        pugi::xml_node copy = head.parent().insert_copy_after(block, last);
        // A block whose adapt result is not Keep is removed whole before anything is recorded for
        // it.
        if (adapt(copy, target) != Fate::Keep) {
            head.parent().remove_child(copy);
            continue;
        }
        collect_prefixes(copy, prefixes);
        mark_inserted(copy, doc.inserted);
        last = copy;
        if (copy.name() == "w:p"sv) last_paragraph = copy;
        else if (pugi::xml_node inner = copy.select_node("(.//w:p)[last()]").node()) last_paragraph = inner;
    }

    pugi::xml_node root = part.xml.document_element();
    // Prefixes the pasted XML uses but the target root does not declare are declared with the
    // source's URI. A prefix the clipboard has no URI for stays undeclared.
    for (const std::string& prefix : prefixes) {
        std::string declaration = "xmlns:" + prefix;
        if (root.attribute(declaration.c_str())) continue;
        auto uri = clipboard.namespaces.find(prefix);
        if (uri != clipboard.namespaces.end())
            root.append_attribute(declaration.c_str()) = uri->second.c_str();
    }
    merge_styles(package, clipboard);
    part.dirty = true;

    if (last == head) return {tail, 0};  // nothing pasted: the paragraph stays split
    // The halves of a paragraph that held only the insertion point go away.
    if (paragraph_is_empty(head) && !head.child("w:pPr").child("w:sectPr"))
        remove_node(head, doc.inserted);
    bool ends_with_paragraph = last.name() == "w:p"sv;
    // When the paste ends in a paragraph and nothing followed the insertion point, the insertion
    // point goes to the end of that last pasted paragraph; otherwise it goes to the start of tail.
    if (ends_with_paragraph && paragraph_is_empty(tail) && !tail.child("w:pPr").child("w:sectPr")) {
        remove_node(tail, doc.inserted);
        Paragraph end_of_paste;
        end_of_paste.node = last_paragraph;
        end_of_paste.part = &part;
        index_paragraph(end_of_paste, doc.inserted);
        return {last_paragraph, end_of_paste.text.size()};
    }
    return {tail, 0};
}

}  // namespace

void copy_selection(ApplicationState& app, DocumentState& doc) {
    if (doc.selection.collapsed())
        throw AutomationError(ErrorNumber::NotAvailable,
                              "This method or property is not available because the selection is empty.");
    Clipboard& clipboard = app.clipboard;
    // Cleared first, so a part copy after a whole-story copy does not keep the earlier blocks and
    // relationships.
    clipboard.clear();
    clipboard.text = selection_text(doc);
    // Only a whole story is copied as blocks; a part of a story is copied only as its text.
    if (doc.selection.whole_story) {
        detail::StoryText& story = doc.story(doc.selection.story);
        pugi::xml_node blocks = clipboard.blocks.append_child("blocks");
        // For Headers or Footers, the blocks of every part are copied one after another into one
        // list.
        for (const detail::StoryText::Root& root : story.roots()) {
            std::vector<Relationship> rels = doc.package->relationships(root.part->name);
            for (pugi::xml_node child : root.node.children()) {
                if (child.type() != pugi::node_element || child.name() == "w:sectPr"sv) continue;
                pugi::xml_node copy = blocks.append_copy(child);
                capture_relationships(copy, *doc.package, root.part->name, rels, clipboard);
            }
            for (pugi::xml_attribute a : root.part->xml.document_element().attributes()) {
                std::string_view name = a.name();
                // emplace keeps the first URI seen for a prefix, so a later part's declaration of
                // the same prefix is ignored.
                if (name.substr(0, 6) == "xmlns:"sv)
                    clipboard.namespaces.emplace(std::string(name.substr(6)), a.value());
            }
        }
        capture_styles(*doc.package, clipboard);
        clipboard.has_blocks = true;
    }
    clipboard.filled = true;
}

void paste_clipboard(ApplicationState& app, DocumentState& doc, bool formatted) {
    const Clipboard& clipboard = app.clipboard;
    if (!clipboard.filled)
        throw AutomationError(ErrorNumber::NotAvailable,
                              "This method or property is not available because the clipboard is empty.");
    detail::StoryText& story = doc.story(doc.selection.story);
    // The selection is deleted first, so the paste replaces it; after a whole-story selection, the
    // one empty paragraph left is the target.
    delete_selection(doc, story);
    std::vector<Paragraph>& paragraphs = story.paragraphs(doc.inserted);
    if (paragraphs.empty())
        throw AutomationError(ErrorNumber::NotAvailable, "There is no paragraph here to paste into.");
    Place at = resolve(doc, story, doc.selection.start);
    Paragraph paragraph = paragraphs[at.paragraph];
    paragraph.part->dirty = true;

    // Blocks are pasted only when formatting is wanted and a whole story was copied. A part copy,
    // or a PlainText paste, goes in as text.
    Position end = formatted && clipboard.has_blocks ? paste_blocks(doc, paragraph, at.offset, clipboard)
                                                     : paste_text(doc, paragraph, at.offset, clipboard.text);
    // The story's paragraph index no longer matches the XML, so it is dropped before the selection
    // collapses at the end of the pasted content.
    story.invalidate();
    doc.selection.whole_story = false;
    doc.selection.start = doc.selection.end = end;
}

}  // namespace docauto::detail
