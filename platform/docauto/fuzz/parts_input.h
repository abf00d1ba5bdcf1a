// The input of docx_parts_fuzz: the parts of a package as text, each after a line "== <name>";
// what stands before the first such line is word/document.xml. A package part the input does
// not give ([Content_Types].xml, _rels/.rels, word/document.xml) is the plain one of a
// document, so that a mutation of one part is read as a whole package. The parts are packed
// into a zip (stored, not compressed) that the reader then opens like any template.
#pragma once

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace fuzzing {

inline std::map<std::string, std::string> parts_of(std::string_view text) {
    std::map<std::string, std::string> parts;
    std::string name = "word/document.xml";
    std::size_t at = 0;
    while (true) {
        std::size_t marker = text.compare(at, 3, "== ") == 0 ? at : text.find("\n== ", at);
        const std::size_t content_end = marker == std::string_view::npos ? text.size() : marker;
        if (content_end > at || parts.find(name) == parts.end())
            parts[name] = std::string(text.substr(at, content_end - at));
        if (marker == std::string_view::npos) break;
        const std::size_t name_at = marker + (text[marker] == '\n' ? 4 : 3);
        const std::size_t line_end = text.find('\n', name_at);
        name = std::string(text.substr(name_at, line_end == std::string_view::npos ? std::string_view::npos : line_end - name_at));
        at = line_end == std::string_view::npos ? text.size() : line_end + 1;
        if (line_end == std::string_view::npos) {
            parts[name];
            break;
        }
    }
    const auto fallback = [&](const char* part, const char* xml) {
        if (parts.find(part) == parts.end()) parts[part] = xml;
    };
    fallback("[Content_Types].xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
             "</Types>");
    fallback("_rels/.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
             "</Relationships>");
    return parts;
}

// The zip archive of the input's parts.
inline std::string zip_from_parts(const uint8_t* data, size_t size) {
    const std::map<std::string, std::string> parts =
        parts_of(std::string_view(reinterpret_cast<const char*>(data), size));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) std::abort();
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) std::abort();
    for (const auto& [name, content] : parts) {
        if (name.empty()) continue;
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            continue;  // a name the archive cannot hold
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) std::abort();
    std::string bytes;
    if (zip_source_open(buffer) == 0) {
        char chunk[65536];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

}  // namespace fuzzing
