/*
 * Maps icon paths to image-list indices. Each path is loaded into the list on its first request,
 * and only successful loads are cached, so an empty or failing path gets the kind's default image
 * on every call.
 */
#include "tree_icon_cache.h"

#include "node_images.h"
#include "ui/image_list.h"
#include "ui/picture_file.h"

namespace nivor_treeview {

int CTreeIconCache::DefaultImage(int kind) {
    switch (kind) {
        case 3: return 1;
        case 4: return 2;
        default: return 0;
    }
}

int CTreeIconCache::IndexFor(int kind, const std::string& iconPath) {
    const int fallback = DefaultImage(kind);
    if (iconPath.empty()) return fallback;
    // A later call with the same path returns the stored index without touching the image list.
    if (const auto hit = m_byPath.find(iconPath); hit != m_byPath.end()) return hit->second;
    const int image = Load(iconPath);
    if (image < 0) return fallback;
    m_byPath.emplace(iconPath, image);
    return image;
}

int CTreeIconCache::Load(const std::string& iconPath) {
    // Only reached with a non-empty path, because IndexFor returns early on an empty one. For
    // "*.pdf" the text after the star, ".pdf", is what gets looked up.
    if (iconPath.front() == '*') {
        const ui::Icon icon = ui::FileTypeIcon(iconPath.substr(1), m_images.GetIconSize().cx);
        return icon.IsNull() ? -1 : m_images.Add(icon);
    }
    const ui::Bitmap bitmap = ui::LoadBitmapFile(iconPath, m_images.GetIconSize(), kNodeImageMask);
    return bitmap.IsNull() ? -1 : m_images.Add(bitmap, kNodeImageMask);
}

}  // namespace nivor_treeview
