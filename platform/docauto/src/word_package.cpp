#include "word_package.h"

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "docauto/error.h"

namespace docauto::detail {

namespace {

constexpr const char* kContentTypesPart = "[Content_Types].xml";
constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string rels_name(const std::string& part_name) {
    auto slash = part_name.rfind('/');
    std::string folder = slash == std::string::npos ? "" : part_name.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? part_name : part_name.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

std::string folder_of(const std::string& part_name) {
    auto slash = part_name.rfind('/');
    return slash == std::string::npos ? "" : part_name.substr(0, slash + 1);
}

// "/word/document.xml" as [Content_Types].xml names parts, lower-cased for comparing.
std::string absolute_name(const std::string& part_name) {
    std::string name(1, '/');
    name.append(lower_ascii(part_name));
    return name;
}

std::string extension_of(const std::string& part_name) {
    auto dot = part_name.rfind('.');
    auto slash = part_name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return lower_ascii(part_name.substr(dot + 1));
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

// Every name in the WordprocessingML namespace gets the prefix "w", whatever prefix (or default
// namespace) the file used for it, since the parts are read and written by those names. A "w"
// that the file bound to another namespace gets the prefix "wOther" instead; one it never bound
// stays "w".
class WordPrefixNormaliser : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        if (node.type() != pugi::node_element) return true;
        const int level = depth();
        scopes_.resize(static_cast<std::size_t>(level) + 1);
        const Scope& outer = level == 0 ? base_ : scopes_[static_cast<std::size_t>(level) - 1];
        Scope scope = outer;
        bool declaresWord = false;
        for (pugi::xml_attribute attribute : node.attributes()) {
            const std::string name = attribute.name();
            if (name == "xmlns" || name.rfind("xmlns:", 0) == 0) {
                const std::string prefix = name == "xmlns" ? "" : name.substr(6);
                if (!scope || scope->count(prefix) == 0 || scope->at(prefix) != attribute.value()) {
                    auto changed = std::make_shared<std::map<std::string, std::string>>(scope ? *scope : Map());
                    (*changed)[prefix] = attribute.value();
                    scope = changed;
                }
                if (std::string_view(attribute.value()) == kWordNamespace && prefix != "w") declaresWord = true;
            }
        }
        scopes_[static_cast<std::size_t>(level)] = scope;
        const auto uri = [&](const std::string& prefix) -> std::string {
            if (!scope) return "";
            auto it = scope->find(prefix);
            return it == scope->end() ? "" : it->second;
        };
        for (pugi::xml_attribute attribute : node.attributes()) {
            const std::string name = attribute.name();
            if (name == "xmlns:w" && std::string_view(attribute.value()) != kWordNamespace) {
                attribute.set_name("xmlns:wOther");
                continue;
            }
            if (name == "xmlns" || name.rfind("xmlns:", 0) == 0) continue;
            const auto colon = name.find(':');
            if (colon == std::string::npos) continue;  // an unprefixed attribute is in no namespace
            // A name that begins with its colon has an empty prefix, which binds no namespace.
            // It is kept as it stands: without the colon it could begin with a digit, and the
            // part would be written with a name no XML reader accepts. So for elements below.
            if (colon == 0) continue;
            attribute.set_name(Renamed(name.substr(0, colon), name.substr(colon + 1), uri).c_str());
        }
        const std::string name = node.name();
        const auto colon = name.find(':');
        const std::string prefix = colon == std::string::npos ? "" : name.substr(0, colon);
        const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
        if (colon != 0 && (colon != std::string::npos || uri("") == kWordNamespace))
            node.set_name(Renamed(prefix, local, uri).c_str());
        if (declaresWord && !node.attribute("xmlns:w")) node.append_attribute("xmlns:w") = kWordNamespace;
        return true;
    }

private:
    using Map = std::map<std::string, std::string>;
    using Scope = std::shared_ptr<const Map>;

    template <class Uri>
    static std::string Renamed(const std::string& prefix, const std::string& local, const Uri& uri) {
        const std::string namespaceUri = uri(prefix);
        if (namespaceUri == kWordNamespace) return "w:" + local;
        // A w the part never declared is taken for Word, as in a part that is not normalised.
        if (prefix == "w") return namespaceUri.empty() ? "w:" + local : "wOther:" + local;
        return prefix.empty() ? local : prefix + ":" + local;
    }

    Scope base_;
    std::vector<Scope> scopes_;
};

// Whether the part may name the word namespace otherwise than by xmlns:w (or bind "w" to
// another namespace). Most parts declare xmlns:w alone and are left as they are.
bool needs_word_prefix_normalising(const std::string& text) {
    const std::string word(kWordNamespace);
    std::size_t uses = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++uses;
    std::size_t declarations = 0;
    for (std::size_t at = text.find("xmlns:w"); at != std::string::npos; at = text.find("xmlns:w", at + 1)) {
        std::size_t i = at + 7;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        if (i >= text.size() || text[i] != '=') continue;  // xmlns:w14 and the like
        ++i;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return true;
        if (text.compare(i + 1, word.size(), word) != 0 || i + 1 + word.size() >= text.size() ||
            text[i + 1 + word.size()] != text[i])
            return true;  // "w" bound to another namespace
        ++declarations;
    }
    return uses != declarations;
}

// Text runs (w:t) whose text is in more than one piece. A run holds characters only: a comment
// or processing instruction inside one (not kept by the parser) leaves its text in pieces, and
// an element inside one is not WordprocessingML at all. The run is read as its first piece but
// written back whole, so such runs are made one piece (or, holding an element, refused) when a
// part is loaded: the letter saved then reads as the letter merged.
class TextRunPieces : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        if (node.type() != pugi::node_element || std::string_view(node.name()) != "w:t") return true;
        int pieces = 0;
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_element) {
                holds_markup_ = true;
                return false;
            }
            ++pieces;
        }
        if (pieces > 1) in_pieces_.push_back(node);
        return true;
    }
    bool holds_markup() const { return holds_markup_; }

    // Joins the pieces of each run found into one; false when there was none.
    bool join() {
        for (pugi::xml_node run : in_pieces_) {
            std::string text;
            for (pugi::xml_node piece : run.children()) text += piece.value();
            while (run.first_child()) run.remove_child(run.first_child());
            run.append_child(pugi::node_pcdata).set_value(text.c_str());
        }
        return !in_pieces_.empty();
    }

private:
    bool holds_markup_ = false;
    std::vector<pugi::xml_node> in_pieces_;
};

}  // namespace

pugi::xml_parse_result parse_xml(pugi::xml_document& doc, const std::string& text) {
    // Whitespace-only text is kept where it is the only child: a w:t holding one blank.
    return doc.load_buffer(text.data(), text.size(),
                           pugi::parse_default | pugi::parse_declaration |
                               pugi::parse_ws_pcdata_single,
                           pugi::encoding_auto);
}

namespace {

// pugixml writes a carriage return in text as it stands, and an XML reader takes a raw one for a
// line feed, so a text that held one (a "&#13;" in the file) would read back otherwise. Outside
// markup it is written as a reference; inside a CDATA section, a comment or the declaration,
// where a reference means nothing, it is left as it is (attribute values come escaped already).
std::string with_carriage_returns_as_references(std::string xml) {
    if (xml.find('\r') == std::string::npos) return xml;
    std::string out;
    out.reserve(xml.size() + 64);
    std::size_t i = 0;
    while (i < xml.size()) {
        if (xml[i] == '<') {
            std::string_view close = ">";
            if (xml.compare(i, 9, "<![CDATA[") == 0) close = "]]>";
            else if (xml.compare(i, 4, "<!--") == 0) close = "-->";
            else if (xml.compare(i, 2, "<?") == 0) close = "?>";
            const std::size_t end = xml.find(close, i + 1);
            const std::size_t next = end == std::string::npos ? xml.size() : end + close.size();
            out.append(xml, i, next - i);
            i = next;
            continue;
        }
        if (xml[i] == '\r') out += "&#13;";
        else out += xml[i];
        ++i;
    }
    return out;
}

}  // namespace

std::string xml_to_string(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return with_carriage_returns_as_references(std::move(writer.out));
}

WordPackage::WordPackage(std::string bytes, const std::string& display_name)
    : display_name_(display_name), zip_(std::move(bytes), display_name) {
    auto not_word = [&](const std::string& why) {
        return AutomationError(ErrorNumber::NotADocument,
                               "The file \"" + display_name_ + "\" is not a Word document or "
                               "template: " + why + ".");
    };
    if (!zip_.has(kContentTypesPart)) throw not_word("it has no [Content_Types].xml");

    for (const Relationship& rel : relationships("")) {
        if (!rel.external && ends_with(rel.type, "/officeDocument")) {
            main_part_ = resolve("", rel.target);
            break;
        }
    }
    if (main_part_.empty()) main_part_ = "word/document.xml";
    if (!zip_.has(main_part_))
        throw not_word("it has no document.xml (" + main_part_ + ")");

    main_type_ = content_type(main_part_);
    if (main_type_ != kTypeDocumentMain && main_type_ != kTypeTemplateMain &&
        main_type_ != kTypeMacroDocumentMain && main_type_ != kTypeMacroTemplateMain)
        throw not_word("its main part has the content type \"" + main_type_ + "\"");

    pugi::xml_node root = part(main_part_).xml.document_element();
    if (std::string(root.name()) != "w:document" || !root.child("w:body"))
        throw not_word("its document.xml holds no WordprocessingML body (w:document/w:body)");

    // A part belongs to one story once: a header or footer named by several relationships, or
    // one that is the main part itself, would be searched and edited twice over the same text.
    std::set<std::string> in_a_story = {lower_ascii(main_part_)};
    for (const Relationship& rel : relationships(main_part_)) {
        if (rel.external) continue;
        std::string target = resolve(main_part_, rel.target);
        if (!zip_.has(target)) continue;
        const bool header = ends_with(rel.type, "/header"), footer = ends_with(rel.type, "/footer");
        if ((header || footer) && !in_a_story.insert(lower_ascii(target)).second) continue;
        if (header) headers_.push_back(target);
        else if (footer) footers_.push_back(target);
        else if (ends_with(rel.type, "/settings")) settings_part_ = target;
        else if (ends_with(rel.type, "/styles")) styles_part_ = target;
    }
}

XmlPart& WordPackage::part(const std::string& name) {
    std::string key = lower_ascii(name);
    auto it = parts_.find(key);
    if (it != parts_.end()) return *it->second;
    auto loaded = std::make_unique<XmlPart>();
    loaded->name = name;
    std::string text = zip_.read(name);
    pugi::xml_parse_result parsed = parse_xml(loaded->xml, text);
    if (!parsed)
        throw AutomationError(ErrorNumber::CorruptFile,
                              "The file \"" + display_name_ + "\" is damaged: its part \"" + name +
                                  "\" is not well-formed XML (" + parsed.description() +
                                  " at offset " + std::to_string(parsed.offset) + ").");
    if (needs_word_prefix_normalising(text)) {
        WordPrefixNormaliser normaliser;
        loaded->xml.traverse(normaliser);
        loaded->dirty = true;
    }
    TextRunPieces runs;
    loaded->xml.traverse(runs);
    if (runs.holds_markup())
        throw AutomationError(ErrorNumber::CorruptFile,
                              "The file \"" + display_name_ + "\" is damaged: its part \"" + name +
                                  "\" has markup inside a text run (w:t).");
    if (runs.join()) loaded->dirty = true;
    return *(parts_[key] = std::move(loaded));
}

XmlPart& WordPackage::settings() {
    if (!settings_part_.empty()) return part(settings_part_);
    settings_part_ = zip_.has("word/settings.xml") ? zip_.unused_name("word/settings", ".xml")
                                                   : "word/settings.xml";
    zip_.write(settings_part_, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                           "standalone=\"yes\"?>\n<w:settings xmlns:w=\"") +
                                   kWordNamespace + "\"/>");
    add_relationship(main_part_, kRelSettings, relative_target(main_part_, settings_part_), false);
    ensure_content_type(settings_part_, kTypeSettings);
    XmlPart& created = part(settings_part_);
    created.dirty = true;
    return created;
}

XmlPart* WordPackage::styles() {
    return styles_part_.empty() ? nullptr : &part(styles_part_);
}

void WordPackage::set_main_content_type(const std::string& type) {
    pugi::xml_node types = content_types_root();
    std::string wanted = absolute_name(main_part_);
    for (pugi::xml_node o : types.children("Override")) {
        if (lower_ascii(o.attribute("PartName").value()) == wanted) {
            o.attribute("ContentType").set_value(type.c_str());
            part(kContentTypesPart).dirty = true;
            main_type_ = type;
            return;
        }
    }
    ensure_content_type(main_part_, type);
    main_type_ = type;
}

std::vector<Relationship> WordPackage::relationships(const std::string& part_name) {
    std::vector<Relationship> result;
    std::string name = rels_name(part_name);
    if (!zip_.has(name)) return result;
    for (pugi::xml_node r : part(name).xml.document_element().children("Relationship")) {
        result.push_back({r.attribute("Id").value(), r.attribute("Type").value(),
                          r.attribute("Target").value(),
                          std::string(r.attribute("TargetMode").value()) == "External"});
    }
    return result;
}

std::string WordPackage::add_relationship(const std::string& part_name, const std::string& type,
                                          const std::string& target, bool external) {
    std::string name = rels_name(part_name);
    if (!zip_.has(name)) {
        zip_.write(name, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                     "\n<Relationships xmlns=\"") +
                             kRelationshipsNamespace + "\"/>");
        ensure_content_type(name, "application/vnd.openxmlformats-package.relationships+xml");
    }
    XmlPart& rels = part(name);
    pugi::xml_node root = rels.xml.document_element();
    std::string id;
    for (int n = 1;; ++n) {
        id = "rIdCv" + std::to_string(n);
        if (!root.find_child_by_attribute("Relationship", "Id", id.c_str())) break;
    }
    pugi::xml_node r = root.append_child("Relationship");
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = type.c_str();
    r.append_attribute("Target") = target.c_str();
    if (external) r.append_attribute("TargetMode") = "External";
    rels.dirty = true;
    return id;
}

std::string WordPackage::resolve(const std::string& part_name, const std::string& target) {
    std::string joined = !target.empty() && target[0] == '/' ? target.substr(1)
                                                             : folder_of(part_name) + target;
    std::vector<std::string> segments;
    std::stringstream in(joined);
    std::string segment;
    while (std::getline(in, segment, '/')) {
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string result;
    for (const std::string& s : segments) result += (result.empty() ? "" : "/") + s;
    return result;
}

std::string WordPackage::relative_target(const std::string& from, const std::string& to) {
    std::string folder = folder_of(from);
    if (to.compare(0, folder.size(), folder) == 0) return to.substr(folder.size());
    return "/" + to;
}

pugi::xml_node WordPackage::content_types_root() {
    return part(kContentTypesPart).xml.document_element();
}

std::string WordPackage::content_type(const std::string& part_name) {
    pugi::xml_node types = content_types_root();
    std::string wanted = absolute_name(part_name);
    for (pugi::xml_node o : types.children("Override"))
        if (lower_ascii(o.attribute("PartName").value()) == wanted)
            return o.attribute("ContentType").value();
    std::string extension = extension_of(part_name);
    for (pugi::xml_node d : types.children("Default"))
        if (lower_ascii(d.attribute("Extension").value()) == extension)
            return d.attribute("ContentType").value();
    return "";
}

void WordPackage::ensure_content_type(const std::string& part_name, const std::string& type) {
    if (content_type(part_name) == type) return;
    pugi::xml_node types = content_types_root();
    pugi::xml_node o = types.append_child("Override");
    o.append_attribute("PartName") = ("/" + part_name).c_str();
    o.append_attribute("ContentType") = type.c_str();
    part(kContentTypesPart).dirty = true;
}

std::string WordPackage::to_bytes() {
    for (auto& [key, p] : parts_)
        if (p->dirty) zip_.write(p->name, xml_to_string(p->xml));
    return zip_.to_bytes();
}

}  // namespace docauto::detail
