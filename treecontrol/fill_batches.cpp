/*
 * Matches cabinet ids against the DefaultExpand list and posts each folder batch to the window
 * thread.
 */
#include "fill_batches.h"

#include <memory>
#include <string>

bool IsDefaultExpanded(std::string_view defaultExpand, int cabinetId) {
    std::string list = ",";
    for (const char c : defaultExpand)
        if (c != ' ') list += c;
    list += ',';
    return list.find("," + std::to_string(cabinetId) + ",") != std::string::npos;
}

void CFillBatchTarget::PostFolderBatch(FolderBatch batch) {
    // The closure holds the batch through shared ownership, which keeps it alive for as long as
    // the posted closure lives.
    auto shared = std::make_shared<FolderBatch>(std::move(batch));
    const Handler* handler = &m_handler;
    m_window.Post([handler, shared] { (*handler)(*shared); });
}
