/*
 * Implements CEntryText's assignment and its two storage forms: Assign packs a short text into the
 * tagged word or copies a longer one into a malloc'd block headed by its 32-bit length, View reads
 * either form back, and Release frees only a block. Copy and text assignment build a temporary
 * first and then move it in, so the old storage is freed only once the new copy exists.
 */
#include "entry_text.h"

#include <cstdlib>
#include <limits>
#include <new>

CEntryText& CEntryText::operator=(const CEntryText& other) {
    if (this != &other) *this = other.View();
    return *this;
}

CEntryText& CEntryText::operator=(CEntryText&& other) noexcept {
    if (this != &other) {
        Release();
        m_word = other.m_word;
        other.m_word = 0;
    }
    return *this;
}

CEntryText& CEntryText::operator=(std::string_view text) {
    // The text may be this object's own.
    CEntryText copy(text);
    return *this = std::move(copy);
}

std::string_view CEntryText::View() const noexcept {
    if (IsInline()) {
        // Example: "abc" is stored with low byte 1 | (3 << 1) = 7, so 7 >> 1 gives length 3, and
        // the text starts one byte up.
        return std::string_view(reinterpret_cast<const char*>(&m_word) + 1, (m_word & 0xFF) >> 1);
    }
    if (m_word == 0) return {};
    const char* block = reinterpret_cast<const char*>(m_word);
    std::uint32_t length = 0;
    std::memcpy(&length, block, kLengthBytes);
    return std::string_view(block + kLengthBytes, length);
}

void CEntryText::Assign(std::string_view text) {
    if (text.empty()) {
        m_word = 0;
    } else if (text.size() <= kInlineCapacity) {
        std::uintptr_t word = kInlineTag | (static_cast<std::uintptr_t>(text.size()) << 1);
        std::memcpy(reinterpret_cast<char*>(&word) + 1, text.data(), text.size());
        m_word = word;
    } else {
        if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
        // malloc's blocks are aligned to at least 8 bytes, so the address's lowest bit is clear.
        char* block = static_cast<char*>(std::malloc(kLengthBytes + text.size()));
        if (!block) throw std::bad_alloc();
        const auto length = static_cast<std::uint32_t>(text.size());
        std::memcpy(block, &length, kLengthBytes);
        std::memcpy(block + kLengthBytes, text.data(), text.size());
        m_word = reinterpret_cast<std::uintptr_t>(block);
    }
}

void CEntryText::Release() noexcept {
    // Inline and empty words own nothing; only a block address goes to free.
    if (!IsInline() && m_word != 0) std::free(reinterpret_cast<void*>(m_word));
    m_word = 0;
}
