// A text of a node object (code, label, tooltip) in one machine word: up to seven bytes are kept
// in the word itself, a longer text in one block of exactly its size. A fill keeps a folder
// object for every row of the host's statements, so the objects must cost little more than the
// text they carry; a std::string member alone takes four words. Reads as a std::string_view;
// converts to std::string where one is wanted.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

class CEntryText {
public:
    CEntryText() noexcept = default;
    CEntryText(std::string_view text) { Assign(text); }  // NOLINT: a text stands in for one
    CEntryText(const char* text) : CEntryText(std::string_view(text)) {}
    CEntryText(const std::string& text) : CEntryText(std::string_view(text)) {}
    CEntryText(const CEntryText& other) { Assign(other.View()); }
    CEntryText(CEntryText&& other) noexcept : m_word(other.m_word) { other.m_word = 0; }
    ~CEntryText() { Release(); }

    CEntryText& operator=(const CEntryText& other);
    CEntryText& operator=(CEntryText&& other) noexcept;
    CEntryText& operator=(std::string_view text);
    CEntryText& operator=(const char* text) { return *this = std::string_view(text); }
    CEntryText& operator=(const std::string& text) { return *this = std::string_view(text); }

    std::string_view View() const noexcept;
    operator std::string_view() const noexcept { return View(); }  // NOLINT
    operator std::string() const { return std::string(View()); }   // NOLINT
    std::string str() const { return std::string(View()); }

    bool empty() const noexcept { return m_word == 0 || m_word == kInlineTag; }
    std::size_t size() const noexcept { return View().size(); }

    friend bool operator==(const CEntryText& a, std::string_view b) noexcept { return a.View() == b; }
    friend std::ostream& operator<<(std::ostream& out, const CEntryText& text) { return out << text.View(); }

private:
    // The word's lowest bit tells the two forms apart: set, the low byte holds the length and
    // the tag and the other seven bytes the text; clear, the word is the block's address (blocks
    // are aligned, so its lowest bit is always clear), 0 for an empty text.
    static_assert(sizeof(std::uintptr_t) == 8 && std::endian::native == std::endian::little,
                  "the inline form keeps the text in bytes 1 to 7 of a little-endian 64-bit word");
    static constexpr std::uintptr_t kInlineTag = 1;
    static constexpr std::size_t kInlineCapacity = 7;

    // A block: the length as a 32-bit number, then the text.
    static constexpr std::size_t kLengthBytes = sizeof(std::uint32_t);

    bool IsInline() const noexcept { return (m_word & kInlineTag) != 0; }
    void Assign(std::string_view text);
    void Release() noexcept;

    std::uintptr_t m_word = 0;
};
