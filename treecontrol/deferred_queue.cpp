/*
 * Lists and names deferred documents on disk. Both list functions return nothing for an empty
 * argument and pass EntryNames a filter; EntryNames reads one folder's direct entries and keeps
 * the names the filter accepts. The path and image-key helpers work on text only.
 */
#include "deferred_queue.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

template <typename Keep>
std::vector<std::string> EntryNames(const fs::path& folder, Keep keep) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return names;
    // increment with an error_code does not throw; an error ends the listing with the names read
    // so far.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        if (keep(*it)) names.push_back(it->path().filename().string());
    }
    return names;
}

}  // namespace

std::vector<std::string> ListDeferredQueues(const std::string& deferredFolder, bool showInternal) {
    if (deferredFolder.empty()) return {};
    return EntryNames(deferredFolder, [showInternal](const fs::directory_entry& entry) {
        // Compared by file name only, so the only entry hidden is the one named exactly
        // kInternalDeferredQueue.
        return showInternal || entry.path().filename() != kInternalDeferredQueue;
    });
}

std::vector<std::string> ListDeferredQueueFiles(const std::string& deferredFolder, const std::string& queue) {
    if (deferredFolder.empty() || queue.empty()) return {};
    return EntryNames(fs::path(deferredFolder) / queue, [](const fs::directory_entry& entry) {
        std::error_code error;
        // An entry whose type cannot be read counts as a file, since is_directory then gives
        // false.
        return !entry.is_directory(error);
    });
}

std::string DeferredFilePath(const std::string& deferredFolder, const std::string& queue,
                             const std::string& file) {
    return deferredFolder + "/" + queue + "/" + file;
}

std::string DeferredFileImageKey(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // rfind takes the last dot: "a.b.pdf" gives "*.pdf", and "name." gives "*.".
    return dot == std::string_view::npos ? std::string(name) : "*." + std::string(name.substr(dot + 1));
}
