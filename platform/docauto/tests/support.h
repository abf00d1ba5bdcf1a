// What the docauto tests share: a temporary folder, a letter read back from its zip, and an
// opener that records what the desktop was asked to open.
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "docauto/application.h"
#include "docauto/template_builder.h"
#include "os/recording_opener.h"

namespace docauto::test {

using os::RecordingOpener;

class DocautoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path path(const std::string& name) const { return dir_ / name; }
    // Writes the builder's package as a template named like the merge's (".dot").
    std::filesystem::path write_template(const TemplateBuilder& builder, const std::string& name = "letter.dot");
    ApplicationOptions options() { return {dir_ / "letters", &opener_}; }

    std::filesystem::path dir_;
    RecordingOpener opener_;
};

// The bytes of one zip entry, or "" when it is missing.
std::string read_entry(const std::filesystem::path& zip, const std::string& name);
bool has_entry(const std::filesystem::path& zip, const std::string& name);
// One part of a saved package, parsed.
void load_part(const std::filesystem::path& zip, const std::string& name, pugi::xml_document& doc);
std::string write_file(const std::filesystem::path& path, const std::string& bytes);

// The replacement everywhere as the letter merge does it: main text, then both header groups.
void replace_everywhere(Application& app, const std::string& placeholder, const std::string& value);

// A 1 x 1 PNG picture.
std::string tiny_png();
// A paragraph holding the picture of relationship `id`, inline.
std::string picture_paragraph_xml(const std::string& id);

// The concatenated text of every w:t that carries bold formatting.
std::string bold_text(const pugi::xml_document& part);

}  // namespace docauto::test
