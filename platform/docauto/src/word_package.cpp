#include "word_package.h"

#include <sstream>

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

}  // namespace

pugi::xml_parse_result parse_xml(pugi::xml_document& doc, const std::string& text) {
    // Whitespace-only text is kept where it is the only child: a w:t holding one blank.
    return doc.load_buffer(text.data(), text.size(),
                           pugi::parse_default | pugi::parse_declaration |
                               pugi::parse_ws_pcdata_single,
                           pugi::encoding_auto);
}

std::string xml_to_string(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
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

    for (const Relationship& rel : relationships(main_part_)) {
        if (rel.external) continue;
        std::string target = resolve(main_part_, rel.target);
        if (!zip_.has(target)) continue;
        if (ends_with(rel.type, "/header")) headers_.push_back(target);
        else if (ends_with(rel.type, "/footer")) footers_.push_back(target);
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
