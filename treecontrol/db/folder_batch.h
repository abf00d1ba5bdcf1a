// How the folder loader hands its rows to the window thread. The loader posts each batch to a
// target from its own thread; the target passes it on to the window thread (a queued call) and
// returns at once: it must never wait for the window thread, which may itself be waiting for
// the loader to stop.
//
// Batches of a run come in this order: one without rows, as soon as the first statement has
// rows (or at the end when none has), then 100 rows, then 10 rows each, then the last batch with
// the remainder (possibly none). The window thread answers each Rows or Final batch of the
// current run through the batch event after taking its rows; the loader reads on meanwhile but
// stops while CDbConnection::kMaxUnansweredBatches batches are unanswered. A run that fails or
// is cancelled ends with a Failed or Cancelled notice instead, which nobody answers. Batches of
// an older run (its number is not the one StartFolderLoader returned last) must be dropped
// unanswered, or they would answer the current run's batches.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tree_entry.h"

enum class FolderBatchKind {
    Rows,       // more batches follow; answer it
    Final,      // the last batch of a completed run; answer it
    Failed,     // the run stopped on an error (text in 'error'); rows not yet posted are lost
    Cancelled,  // the run was cancelled; nothing follows
};

// The rows travel as compact text; the window thread makes the folder objects from them, so
// the loader thread allocates next to nothing per row.
class FolderBatch {
public:
    unsigned run = 0;  // the loader run that posted it
    int first = 0;     // rows this run posted before this batch
    FolderBatchKind kind = FolderBatchKind::Rows;
    std::string error;  // Failed: the connection's last error

    int Count() const { return static_cast<int>(m_rows.size()); }
    bool EndsRun() const { return kind != FolderBatchKind::Rows; }
    bool WantsAnswer() const { return kind == FolderBatchKind::Rows || kind == FolderBatchKind::Final; }

    // The folder object of row i (0 <= i < Count()), its index first + i.
    CTreeEntry Row(int i) const;
    std::string_view Code(int i) const;
    std::string_view Label(int i) const;
    int CabinetId(int i) const { return m_rows.at(static_cast<std::size_t>(i)).cabinetId; }
    int HasChildren(int i) const { return m_rows.at(static_cast<std::size_t>(i)).hasChildren; }

    void AddRow(int cabinetId, std::string_view code, std::string_view label, int hasChildren);
    void Reserve(int rows);

private:
    struct RowRecord {
        int cabinetId;
        int hasChildren;
        std::size_t offset;  // code, then label, in m_text
        std::uint32_t codeLength;
        std::uint32_t labelLength;
    };
    std::vector<RowRecord> m_rows;
    std::string m_text;
};

class CFolderBatchTarget {
public:
    virtual ~CFolderBatchTarget() = default;
    // Called on the loader thread; must not block.
    virtual void PostFolderBatch(FolderBatch batch) = 0;
};
