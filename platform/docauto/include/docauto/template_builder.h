// Writes small Office Open XML documents and templates: what tests and sample templates need,
// not a general document writer. Fragments are WordprocessingML with the usual prefixes (w, r,
// wp, a, pic, w14, mc) already declared.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace docauto {

enum class PackageKind { Template, Document };
enum class HeaderKind { Default, First, Even };

class TemplateBuilder {
public:
    TemplateBuilder();

    // A paragraph with one run of the given text (escaped; "\n" becomes a line break).
    TemplateBuilder& paragraph(const std::string& text);
    // Raw block content of the body (paragraphs, tables), e.g. "<w:p><w:r><w:t>x</w:t></w:r></w:p>".
    TemplateBuilder& body_xml(const std::string& xml);
    TemplateBuilder& header(const std::string& text, HeaderKind kind = HeaderKind::Default);
    TemplateBuilder& header_xml(const std::string& block_xml, HeaderKind kind = HeaderKind::Default);
    TemplateBuilder& footer(const std::string& text, HeaderKind kind = HeaderKind::Default);
    TemplateBuilder& footer_xml(const std::string& block_xml, HeaderKind kind = HeaderKind::Default);
    // A style definition ("<w:style ...>...</w:style>") added to the styles part.
    TemplateBuilder& style_xml(const std::string& xml);
    // A picture part (word/media/<name>) and its relationship id, for <a:blip r:embed="id"/>.
    TemplateBuilder& image(const std::string& relationship_id, const std::string& name,
                           const std::string& content_type, const std::string& bytes);
    TemplateBuilder& declare_macro(const std::string& name);
    TemplateBuilder& variable(const std::string& name, const std::string& value);

    // The package's bytes; throws AutomationError(CorruptFile) when a fragment is not well formed.
    std::string build(PackageKind kind = PackageKind::Template) const;
    // Writes the package whole (temporary file, then rename).
    void save(const std::filesystem::path& path, PackageKind kind = PackageKind::Template) const;

private:
    struct Part {
        HeaderKind kind;
        std::string xml;
    };
    struct Image {
        std::string id, name, content_type, bytes;
    };
    std::string body_;
    std::vector<Part> headers_, footers_;
    std::string styles_;
    std::vector<Image> images_;
    std::vector<std::string> macros_;
    std::vector<std::pair<std::string, std::string>> variables_;
};

// A paragraph of one run of text, as the builder writes it (for use inside header_xml etc.).
std::string paragraph_xml(const std::string& text);

}  // namespace docauto
