/*
 * Keeps a batch's rows as fixed records of offset and lengths into one shared text buffer, with
 * each row's code followed directly by its label. The readers return views into that buffer, so a
 * view lasts only while the batch lives and gets no new rows, since appending may move the text.
 */
#include "folder_batch.h"

CTreeEntry FolderBatch::Row(int i) const {
    // at() throws std::out_of_range for i outside 0..Count()-1.
    const RowRecord& row = m_rows.at(static_cast<std::size_t>(i));
    CTreeEntry entry;
    // The index counts across the whole run; for example, first 100 and i 3 give 103.
    entry.index = first + i;
    entry.cabinetId = row.cabinetId;
    entry.hasChildren = row.hasChildren;
    entry.code = std::string_view(m_text).substr(row.offset, row.codeLength);
    entry.label = std::string_view(m_text).substr(row.offset + row.codeLength, row.labelLength);
    return entry;
}

std::string_view FolderBatch::Code(int i) const {
    const RowRecord& row = m_rows.at(static_cast<std::size_t>(i));
    return std::string_view(m_text).substr(row.offset, row.codeLength);
}

std::string_view FolderBatch::Label(int i) const {
    const RowRecord& row = m_rows.at(static_cast<std::size_t>(i));
    return std::string_view(m_text).substr(row.offset + row.codeLength, row.labelLength);
}

void FolderBatch::AddRow(int cabinetId, std::string_view code, std::string_view label, int hasChildren) {
    // The offset is the text size before appending. With 10 bytes already stored, code "AB" and
    // label "Root" give offset 10, and the label starts at 12.
    m_rows.push_back(RowRecord{cabinetId, hasChildren, m_text.size(), static_cast<std::uint32_t>(code.size()),
                               static_cast<std::uint32_t>(label.size())});
    m_text.append(code);
    m_text.append(label);
}

void FolderBatch::Reserve(int rows) {
    m_rows.reserve(static_cast<std::size_t>(rows));
    // Guesses 32 bytes of code and label per row; longer rows still fit, only with later growth.
    m_text.reserve(static_cast<std::size_t>(rows) * 32);
}
