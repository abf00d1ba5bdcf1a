#include "cvnword_icon.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace cvnword {

namespace {

ui::Icon DrawControlIcon() {
    QImage image(kIconPixels, kIconPixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QColor black(0, 0, 0), white(255, 255, 255), grey(128, 128, 128), silver(192, 192, 192);
    const QColor navy(0, 0, 128), blue(0, 0, 255);
    // The sheet, its dog-ear at the top right.
    p.fillRect(2, 1, 9, 14, white);
    p.fillRect(11, 4, 2, 11, white);
    p.fillRect(2, 0, 9, 1, black);     // top edge
    p.fillRect(1, 0, 1, 16, black);    // left edge
    p.fillRect(1, 15, 13, 1, black);   // bottom edge
    p.fillRect(13, 3, 1, 13, black);   // right edge
    for (int i = 0; i < 3; ++i) p.fillRect(11 + i, i, 1, 1, black);  // the fold's slope
    p.fillRect(10, 1, 1, 3, grey);
    p.fillRect(10, 3, 3, 1, grey);
    p.fillRect(11, 2, 1, 1, silver);
    // Lines of text; the placeholder line in blue.
    p.fillRect(3, 3, 6, 1, navy);
    p.fillRect(3, 5, 8, 1, navy);
    p.fillRect(3, 7, 4, 1, blue);
    p.fillRect(3, 9, 8, 1, navy);
    p.fillRect(3, 11, 7, 1, navy);
    // The merge arrow coming in from the right.
    p.fillRect(11, 12, 5, 2, blue);
    p.fillRect(10, 10, 1, 6, blue);
    p.fillRect(9, 11, 1, 4, blue);
    p.fillRect(8, 12, 1, 2, blue);
    p.end();
    return ui::Icon(image);
}

}  // namespace

const ui::Icon& ControlIcon() {
    static const ui::Icon icon = DrawControlIcon();
    return icon;
}

}  // namespace cvnword
