// The application's clipboard: what Selection::copy took, held on its own so that the source
// document may be closed before the paste.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace docauto::detail {

struct CopiedRelationship {
    std::string type;
    std::string target;        // external address, or the source part's name
    bool external = false;
    std::string bytes;         // the part (pictures), for internal relationships
    std::string content_type;
};

struct Clipboard {
    bool filled = false;
    // Paragraph texts of the copy, separated by "\r".
    std::string text;
    // Block content (w:p, w:tbl) under the root <blocks>, when a whole story was copied;
    // relationship attributes there name keys of `relationships`.
    pugi::xml_document blocks;
    bool has_blocks = false;
    std::map<std::string, CopiedRelationship> relationships;
    std::map<std::string, std::string> namespaces;  // prefix -> URI of the source's declarations
    pugi::xml_document styles;                      // w:style definitions the blocks use

    void clear() {
        filled = has_blocks = false;
        text.clear();
        blocks.reset();
        relationships.clear();
        namespaces.clear();
        styles.reset();
    }
};

}  // namespace docauto::detail
