// A word-processing package: its zip, the XML parts parsed once and kept until saved, the
// relationships and content types, and where the main text, headers, footers, settings and
// styles live.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zip_package.h"

namespace docauto::detail {

struct XmlPart {
    std::string name;
    pugi::xml_document xml;
    bool dirty = false;
};

struct Relationship {
    std::string id, type, target;
    bool external = false;
};

inline constexpr const char* kRelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* kRelImage =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char* kRelHyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr const char* kRelSettings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr const char* kTypeDocumentMain =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr const char* kTypeTemplateMain =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
inline constexpr const char* kTypeMacroDocumentMain =
    "application/vnd.ms-word.document.macroEnabled.main+xml";
inline constexpr const char* kTypeMacroTemplateMain =
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
inline constexpr const char* kTypeSettings =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";

class WordPackage {
public:
    // Checks the package: content types, a main part of a word-processing type, its XML.
    WordPackage(std::string bytes, const std::string& display_name);

    const std::string& display_name() const { return display_name_; }
    ZipPackage& zip() { return zip_; }

    XmlPart& part(const std::string& name);
    bool has_part(const std::string& name) const { return zip_.has(name); }

    const std::string& main_part() const { return main_part_; }
    const std::vector<std::string>& header_parts() const { return headers_; }
    const std::vector<std::string>& footer_parts() const { return footers_; }
    // The settings part, created (with its relationship and content type) when missing.
    XmlPart& settings();
    XmlPart* existing_settings() { return settings_part_.empty() ? nullptr : &part(settings_part_); }
    // The styles part, or null when the package has none.
    XmlPart* styles();

    std::string main_content_type() const { return main_type_; }
    void set_main_content_type(const std::string& type);

    std::vector<Relationship> relationships(const std::string& part_name);
    std::string add_relationship(const std::string& part_name, const std::string& type,
                                 const std::string& target, bool external);
    // The part a relationship target of `part_name` points to ("word/media/a.png").
    static std::string resolve(const std::string& part_name, const std::string& target);
    // A target for `to`, relative to the folder of `from`.
    static std::string relative_target(const std::string& from, const std::string& to);

    std::string content_type(const std::string& part_name);
    void ensure_content_type(const std::string& part_name, const std::string& type);

    // The package's bytes with every changed part.
    std::string to_bytes();

private:
    std::string find_related(const std::string& part_name, const std::string& type_suffix);
    pugi::xml_node content_types_root();

    std::string display_name_;
    ZipPackage zip_;
    std::map<std::string, std::unique_ptr<XmlPart>> parts_;  // by lower-cased name
    std::string main_part_, main_type_;
    std::vector<std::string> headers_, footers_;
    std::string settings_part_, styles_part_;
};

// The parse and save options every part goes through.
pugi::xml_parse_result parse_xml(pugi::xml_document& doc, const std::string& text);
std::string xml_to_string(const pugi::xml_document& doc);

}  // namespace docauto::detail
