// The fill's hand-over from the folder loader to the window thread, and which cabinets a fill
// opens by itself.
#pragma once

#include <functional>
#include <string_view>

#include "folder_batch.h"
#include "ui/window.h"

// Whether the DefaultExpand text (cabinet ids separated by commas, blanks anywhere) names the
// cabinet: " 2 , 5" names 2 and 5; "12" names neither 1 nor 2.
bool IsDefaultExpanded(std::string_view defaultExpand, int cabinetId);

// Posts each batch to the window thread, where the handler takes it; never blocks the loader.
// Batches that arrive after the window is gone are dropped.
class CFillBatchTarget : public CFolderBatchTarget {
public:
    using Handler = std::function<void(FolderBatch&)>;

    explicit CFillBatchTarget(Handler handler) : m_handler(std::move(handler)) {}

    // Set on the window thread while no loader run is going.
    void SetWindow(ui::PostTarget window) { m_window = std::move(window); }

    void PostFolderBatch(FolderBatch batch) override;

private:
    Handler m_handler;
    ui::PostTarget m_window;
};
