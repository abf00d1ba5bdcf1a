#include "requery_icon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace nivor_treeview {

namespace {

ui::Icon DrawRequeryIcon() {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(0, 128, 0);
    // Three quarters of a circle, open at the top right, with the arrow head at its end.
    p.setPen(QPen(green, 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
    QPainterPath head;
    head.moveTo(8.5, 0.5);
    head.lineTo(13.0, 3.5);
    head.lineTo(8.5, 6.5);
    head.closeSubpath();
    p.fillPath(head, green);
    p.end();
    return ui::Icon(image);
}

}  // namespace

const ui::Icon& RequeryIcon() {
    static const ui::Icon icon = DrawRequeryIcon();
    return icon;
}

}  // namespace nivor_treeview
