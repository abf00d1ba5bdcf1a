/*
 * Turns a path into a WordPackage, or throws an AutomationError whose number and message name the
 * kind of file found. read_file refuses folders, non-regular and oversized files. reject_binary
 * then refuses old binary and RTF files by their first bytes. A template must then be a zip
 * package. A document is either a zip package or text: decode_text picks an encoding,
 * is_plain_text refuses binary content, and text_document builds a document with one paragraph per
 * line.
 */
#include "document_loader.h"

#include <cstdint>
#include <system_error>

#include "docauto/error.h"
#include "docauto/template_builder.h"
#include "os/whole_file.h"
#include "text_pieces.h"

namespace docauto::detail {

namespace {

namespace fs = std::filesystem;

enum class Kind { Template, Document };

// A text shorter than the magic compares unequal, so an empty file matches no magic.
bool starts_with(const std::string& bytes, const std::string& magic) {
    return bytes.compare(0, magic.size(), magic) == 0;
}

// Templates and documents to insert are letters' parts: a file beyond this is not one.
constexpr std::size_t kMaxFileBytes = 100u * 1024 * 1024;

std::string read_file(const fs::path& path) {
    // With an error code, is_directory does not throw; on failure it gives false and the read
    // below reports the problem.
    std::error_code ec;
    const bool folder = fs::is_directory(path, ec);
    if (folder)
        throw AutomationError(ErrorNumber::CannotOpenFile,
                              "\"" + path.string() + "\" is a folder, not a file.");
    os::FileRead read = os::read_regular_file(path.string(), kMaxFileBytes);
    switch (read.status) {
        case os::FileRead::Status::Read:
            return std::move(read.bytes);
        case os::FileRead::Status::NotFound:
            throw AutomationError(ErrorNumber::FileNotFound,
                                  "The file \"" + path.string() + "\" could not be found.");
        case os::FileRead::Status::NotRegular:
            throw AutomationError(ErrorNumber::CannotOpenFile,
                                  "\"" + path.string() + "\" is not a regular file (a pipe, a device or "
                                  "a socket) and is not read.");
        case os::FileRead::Status::TooLarge:
            throw AutomationError(ErrorNumber::CannotOpenFile,
                                  "The file \"" + path.string() + "\" is larger than " +
                                      std::to_string(kMaxFileBytes / (1024 * 1024)) +
                                      " MB and is not read.");
        // Unreadable, and any status not handled above, leave the switch and reach the final
        // throw.
        case os::FileRead::Status::Unreadable:
            break;
    }
    throw AutomationError(ErrorNumber::CannotOpenFile,
                          "The file \"" + path.string() + "\" cannot be read.");
}

// Checks run before the zip check, so an old binary or RTF file gets a message on how to convert
// it rather than a generic refusal.
void reject_binary(const std::string& bytes, const fs::path& path, Kind kind) {
    static const std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // Only the first four bytes of the eight-byte signature are compared.
    if (starts_with(bytes, ole.substr(0, 4))) {
        if (kind == Kind::Template)
            throw AutomationError(ErrorNumber::BinaryFormat,
                                  "\"" + path.string() + "\" is a binary Word 97-2003 template; open "
                                  "it in a word processor and save it as Word Template (.dotx), "
                                  "keeping the name \"" + path.filename().string() + "\".");
        throw AutomationError(ErrorNumber::BinaryFormat,
                              "\"" + path.string() + "\" is a binary Word 97-2003 document; open it "
                              "in a word processor and save it as Word Document (.docx).");
    }
    if (starts_with(bytes, "{\\rtf"))
        throw AutomationError(ErrorNumber::NotADocument,
                              "\"" + path.string() + "\" is an RTF file; open it in a word processor "
                              "and save it as Word " +
                                  (kind == Kind::Template ? "Template (.dotx)." : "Document (.docx)."));
}

bool is_zip(const std::string& bytes) { return starts_with(bytes, "PK"); }

// Encodes one code point in one to four bytes; for example 0xE9 gives 0xC3 0xA9 (0xC0|3, then
// 0x80|0x29).
void append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The caller has already seen the byte order mark, so reading starts at index 2. An odd last byte
// is dropped, because a unit needs i + 1 < size.
std::string from_utf16(const std::string& bytes, bool big_endian) {
    std::string out;
    auto unit = [&](std::size_t i) -> uint32_t {
        unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        uint32_t code = unit(i);
        // A high surrogate followed by a low one is joined; for example 0xD83D, 0xDE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate with no low one after it is
        // encoded as it stands.
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        append_utf8(out, code);  // a lone surrogate is replaced when the text is cleaned
    }
    return out;
}

// Bytes 0x80 to 0x9F are looked up in the table. Every other byte is its own code point, so 0xE9
// becomes the two bytes 0xC3 0xA9.
std::string from_windows_1252(const std::string& bytes) {
    static const uint16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x2026, 0x2020, 0x2021, 0x02C6,
                                      0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    for (unsigned char c : bytes)
        append_utf8(out, c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c);
    return out;
}

std::string decode_text(const std::string& bytes) {
    if (starts_with(bytes, "\xEF\xBB\xBF")) return bytes.substr(3);
    if (starts_with(bytes, "\xFF\xFE")) return from_utf16(bytes, false);
    if (starts_with(bytes, "\xFE\xFF")) return from_utf16(bytes, true);
    // The bytes are kept as UTF-8 when the cleaned text lacks the three-byte sequence, or when the
    // input already holds it. So a file that contains that sequence is never reread as
    // Windows-1252.
    if (clean_utf8(bytes).find("\xEF\xBF\xBD") == std::string::npos ||
        bytes.find("\xEF\xBF\xBD") != std::string::npos)
        return bytes;
    return from_windows_1252(bytes);
}

// Decoded text holds no control characters but tabs, line and page breaks (and the old end-of-
// file mark); anything else is the content of a binary file: a page image, an archive, a PDF.
bool is_plain_text(const std::string& text) {
    // Every byte of a multi-byte UTF-8 sequence is at least 0x80, so only single-byte control
    // characters are checked.
    for (const unsigned char c : text) {
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x1A) continue;
        return false;
    }
    return true;
}

// "\r", "\n" and "\r\n" each end a line; "a\r\n\nb" gives the paragraphs "a", "" and "b". A final
// line break adds no empty paragraph, and an empty text still gives one empty paragraph.
std::string text_document(const std::string& text) {
    TemplateBuilder builder;
    std::size_t start = 0;
    bool any = false;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        builder.paragraph(line);
        any = true;
        if (end == std::string::npos) break;
        // "\r\n" is skipped as a single break, so it does not make an extra empty paragraph.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (!any) builder.paragraph("");
    return builder.build(PackageKind::Document);
}

}  // namespace

std::unique_ptr<WordPackage> load_template(const fs::path& path) {
    std::string bytes = read_file(path);
    reject_binary(bytes, path, Kind::Template);
    // Only the two-byte "PK" prefix is checked here.
    if (!is_zip(bytes))
        throw AutomationError(ErrorNumber::NotADocument,
                              "\"" + path.string() + "\" is not a Word template: an Office Open XML "
                              "template (.dotx) was expected.");
    return std::make_unique<WordPackage>(std::move(bytes), path.string());
}

std::unique_ptr<WordPackage> load_document(const fs::path& path) {
    std::string bytes = read_file(path);
    reject_binary(bytes, path, Kind::Document);
    if (is_zip(bytes)) return std::make_unique<WordPackage>(std::move(bytes), path.string());
    // Only non-zip files are decoded, after the binary and RTF checks.
    std::string text = decode_text(bytes);
    if (!is_plain_text(text))
        throw AutomationError(ErrorNumber::NotADocument,
                              "\"" + path.string() + "\" is neither a text file nor a Word document "
                              "(.docx): it holds binary data.");
    return std::make_unique<WordPackage>(text_document(text), path.string());
}

std::unique_ptr<WordPackage> blank_document() {
    TemplateBuilder builder;
    builder.paragraph("");
    // The package is named "Normal" rather than given a path.
    return std::make_unique<WordPackage>(builder.build(PackageKind::Document), "Normal");
}

}  // namespace docauto::detail
