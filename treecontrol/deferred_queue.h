// The deferred-document queue on disk: each entry directly inside the deferred folder is a
// queue, each file inside a queue a deferred document. Paths are joined with "/" (the stored
// folder is a local path here, not a Windows one). Entries come in the order the file system
// gives them; a folder that is missing or cannot be read lists nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The queue hidden unless the host asks for it.
inline constexpr std::string_view kInternalDeferredQueue = "@INTERNAL@";

// Names of the entries (folders and files) directly in the folder.
std::vector<std::string> ListDeferredQueues(const std::string& deferredFolder, bool showInternal);

// Names of the files (no folders) in one queue.
std::vector<std::string> ListDeferredQueueFiles(const std::string& deferredFolder, const std::string& queue);

// The path of a deferred document.
std::string DeferredFilePath(const std::string& deferredFolder, const std::string& queue,
                             const std::string& file);

// Image key of a deferred file: "*." and the text after its last ".", or the name itself when it
// has none.
std::string DeferredFileImageKey(std::string_view name);
