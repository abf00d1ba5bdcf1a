// The node images that come from icon paths: each path is loaded into the tree's image list
// once and named by its image index from then on. A path that starts with "*" names a file
// type ("*.pdf": the desktop's small icon for such a file, found by the name alone); any other
// path is a picture file, read at 16 x 16 with black as its mask colour.
#pragma once

#include <string>
#include <unordered_map>

namespace ui {
class ImageList;
}

namespace nivor_treeview {

class CTreeIconCache {
public:
    explicit CTreeIconCache(ui::ImageList& images) : m_images(images) {}

    // The image for a node of this kind (1 cabinet ... 6 deferred file): the kind's default for
    // an empty path or one whose picture cannot be loaded (tried again next time), else the
    // path's image, loaded on first use.
    int IndexFor(int kind, const std::string& iconPath);

    // 1 for a document type, 2 for a document, 0 (the folder) for every other kind.
    static int DefaultImage(int kind);

    int CachedCount() const { return static_cast<int>(m_byPath.size()); }

private:
    int Load(const std::string& iconPath);  // the new image index, -1 when nothing was loaded

    ui::ImageList& m_images;
    std::unordered_map<std::string, int> m_byPath;  // exact, case-sensitive paths
};

}  // namespace nivor_treeview
