// The picture object behind a property of picture type: an image a host hands to a control
// (or reads back), kept by the control and persisted as text, since property bags hold no
// objects. Empty when it holds no image.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QImage>

#include "automation/dispatch_object.h"

namespace automation {

class PictureObject : public DispatchObject {
public:
    explicit PictureObject(QImage image = {});

    const QImage& image() const { return image_; }
    bool is_empty() const { return image_.isNull(); }

    // A picture file by its format (PNG, JPEG, BMP ...); nothing when it cannot be read.
    static std::optional<QImage> load_file(const std::string& path);

private:
    QImage image_;
};

// The image as PNG in base64 text; "" for no image.
std::string picture_to_text(const QImage& image);
// The image of such a text; an empty image for ""; nothing when the text is not a PNG in
// base64.
std::optional<QImage> picture_from_text(std::string_view text);

}  // namespace automation
