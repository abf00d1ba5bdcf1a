/*
 * Wraps a QImage as a dispatch object whose properties report the picture's type and size. It also
 * turns images into text and back: PNG bytes in Base64, so a picture can be kept as a single
 * string.
 */
#include "automation/picture_object.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace automation {

// Member ids of the standard picture object: Type (0 none, 1 bitmap), Width and Height, here
// in pixels.
PictureObject::PictureObject(QImage image) : DispatchObject("IPictureDisp"), image_(std::move(image)) {
    auto& m = members();
    m.property(3, "Type", [this] { return static_cast<int16_t>(image_.isNull() ? 0 : 1); });
    m.property(4, "Width", [this] { return static_cast<int32_t>(image_.width()); });
    m.property(5, "Height", [this] { return static_cast<int32_t>(image_.height()); });
}

std::optional<QImage> PictureObject::load_file(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    QImage image = reader.read();
    // A file that is missing, unreadable or not a decodable image gives nothing instead of a null
    // image.
    if (image.isNull()) return std::nullopt;
    return image;
}

std::string picture_to_text(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64().toStdString();
}

std::optional<QImage> picture_from_text(std::string_view text) {
    // Empty text stands for "no picture" and yields a null image rather than a failure.
    // picture_to_text writes a null image as empty text, so the round trip holds both ways.
    if (text.empty()) return QImage();
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray(text.data(), static_cast<qsizetype>(text.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    QImage image;
    if (!image.loadFromData(*decoded, "PNG")) return std::nullopt;
    return image;
}

}  // namespace automation
