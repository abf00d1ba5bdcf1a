/*
 * Paints the tree control's menu pictures at run time with Qt and hands them out by resource id.
 * IconStrip lays 26 pictures of 16 x 16 side by side on light grey: the first eight come from
 * their own drawing functions, and the rest come from Numbered. SunkenCell and CheckMark make the
 * two 19 x 19 check pictures. ToolbarResource describes the strip as a toolbar whose button ids
 * run 1 to 26 in strip order, and BitmapResource returns the matching bitmap; any other id gives
 * nothing.
 */
#include "icon_menu_pictures.h"

#include <QPainter>
#include <QPolygon>
#include <array>

namespace nivor_treeview {

namespace {

// The strip is kButtons cells of kButtonSize wide, so 26 x 16 = 416 pixels wide and 16 high.
constexpr int kButtons = 26;
constexpr int kButtonSize = 16;
const QColor kOutline(48, 48, 48);

// Builds a QColor from the red, green and blue parts of a COLORREF, so the shared colour constants
// can fill Qt images.
QColor Q(ui::COLORREF c) { return QColor(ui::GetRValue(c), ui::GetGValue(c), ui::GetBValue(c)); }

// x is the left edge of a 16-pixel cell, as in every picture function here; the page spans columns
// x+3 to x+13 and rows 1 to 14, with its top right corner cut off.
void Page(QPainter& p, int x, const QColor& paper = QColor(255, 255, 255)) {
    p.setPen(kOutline);
    p.setBrush(paper);
    QPolygon page;
    page << QPoint(x + 3, 1) << QPoint(x + 10, 1) << QPoint(x + 13, 4) << QPoint(x + 13, 14) << QPoint(x + 3, 14);
    p.drawPolygon(page);
    // These two lines draw the crease of the folded corner over the filled page.
    p.drawLine(x + 10, 1, x + 10, 4);
    p.drawLine(x + 10, 4, x + 13, 4);
}

void Refresh(QPainter& p, int x) {
    // Two arrows chasing each other round a circle.
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.setBrush(Qt::NoBrush);
    // Qt takes arc angles in sixteenths of a degree; the two 150-degree arcs leave 30-degree gaps
    // at 0 and at 180 degrees for the arrowheads.
    p.drawArc(x + 3, 3, 10, 10, 30 * 16, 150 * 16);
    p.drawArc(x + 3, 3, 10, 10, 210 * 16, 150 * 16);
    p.setPen(QColor(0, 128, 0));
    p.setBrush(QColor(0, 128, 0));
    p.drawPolygon(QPolygon({QPoint(x + 10, 1), QPoint(x + 14, 4), QPoint(x + 10, 6)}));
    p.drawPolygon(QPolygon({QPoint(x + 6, 10), QPoint(x + 2, 12), QPoint(x + 6, 15)}));
}

void ExpandAll(QPainter& p, int x) {
    // A small tree: a root and three branches.
    p.setPen(kOutline);
    p.drawLine(x + 4, 4, x + 4, 13);
    for (int y : {7, 10, 13}) p.drawLine(x + 4, y, x + 8, y);
    // The boxes are filled first; the pen then outlines only the root box, with no brush, so its
    // fill stays.
    p.fillRect(x + 2, 1, 5, 4, QColor(240, 200, 80));
    for (int y : {6, 9, 12}) p.fillRect(x + 9, y, 5, 3, QColor(240, 200, 80));
    p.setBrush(Qt::NoBrush);
    p.drawRect(x + 2, 1, 4, 3);
}

void Whiteout(QPainter& p, int x) {
    Page(p, x);
    // Four one-pixel grey text lines on rows 6, 8, 10 and 12.
    for (int y = 6; y <= 12; y += 2) p.fillRect(x + 5, y, 6, 1, QColor(96, 96, 96));
    // A white block over the lines, with a red frame: the part that is whited out.
    p.setPen(QColor(192, 0, 0));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(x + 5, 7, 6, 4);
}

void Print(QPainter& p, int x) {
    p.setPen(kOutline);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(x + 4, 1, 8, 5);
    p.setBrush(QColor(128, 128, 144));
    p.drawRect(x + 1, 6, 14, 6);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(x + 4, 10, 8, 5);
    // A two-pixel green mark on the body, drawn last so the outlines cannot cover it.
    p.fillRect(x + 12, 8, 2, 1, QColor(0, 192, 0));
}

void Open(QPainter& p, int x) {
    p.setPen(kOutline);
    p.setBrush(QColor(200, 160, 48));
    p.drawRect(x + 1, 3, 11, 10);
    p.setBrush(QColor(248, 216, 96));
    // The front flap is a slanted quadrilateral drawn over the back rectangle.
    p.drawPolygon(QPolygon({QPoint(x + 3, 7), QPoint(x + 15, 7), QPoint(x + 12, 13), QPoint(x + 1, 13)}));
}

void Fax(QPainter& p, int x) {
    p.setPen(kOutline);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(x + 5, 1, 7, 6);
    p.setBrush(QColor(96, 96, 112));
    p.drawRect(x + 1, 7, 14, 7);
    p.setBrush(QColor(32, 32, 40));
    p.drawRect(x + 2, 4, 2, 9);  // the handset
    for (int i = 0; i < 3; ++i) p.fillRect(x + 7 + 2 * i, 10, 1, 1, QColor(255, 255, 255));
}

void Letter(QPainter& p, int x) {
    p.setPen(kOutline);
    p.setBrush(QColor(255, 255, 240));
    p.drawRect(x + 1, 4, 14, 9);
    p.drawLine(x + 1, 4, x + 8, 9);
    p.drawLine(x + 15, 4, x + 8, 9);
}

void Delete(QPainter& p, int x) {
    p.setPen(QPen(QColor(208, 0, 0), 3));
    p.drawLine(x + 3, 3, x + 12, 12);
    p.drawLine(x + 12, 3, x + 3, 12);
}

// The buttons past the first eight: a page with a coloured band and a number of dots, so each
// of them can be told apart in a menu.
void Numbered(QPainter& p, int x, int n) {
    static const std::array<QColor, 6> bands = {QColor(32, 96, 200), QColor(0, 144, 96), QColor(200, 96, 0),
                                                QColor(144, 32, 160), QColor(160, 0, 48), QColor(0, 128, 160)};
    Page(p, x);
    // The band cycles through the six colours and the dots count groups of six: n = 12 gives band
    // 0 and 12 / 6 + 1 = 3 dots. Since n runs 0 to 17, the last dot sits at x+9, inside the cell.
    p.fillRect(x + 4, 5, 9, 3, bands[std::size_t(n % 6)]);
    const int dots = n / 6 + 1;
    for (int i = 0; i < dots; ++i) p.fillRect(x + 5 + 2 * i, 10, 1, 2, kOutline);
}

ui::Bitmap IconStrip() {
    QImage strip(kButtons * kButtonSize, kButtonSize, QImage::Format_RGB32);
    // The background is kLightGray, which the menu treats as the transparent colour of the strip.
    strip.fill(Q(kLightGray));
    QPainter p(&strip);
    Refresh(p, 0);
    ExpandAll(p, 16);
    Whiteout(p, 32);
    Print(p, 48);
    Open(p, 64);
    Fax(p, 80);
    Letter(p, 96);
    Delete(p, 112);
    // Cells 8 to 25 get n = 0 to 17, each a different band and dot count.
    for (int k = 8; k < kButtons; ++k) Numbered(p, k * kButtonSize, k - 8);
    // The painter must end before the image is wrapped into a bitmap.
    p.end();
    return ui::Bitmap(strip);
}

// A sunken cell: grey at the top and left, white at the bottom and right, light grey inside.
QImage SunkenCell() {
    QImage cell(19, 19, QImage::Format_RGB32);
    cell.fill(Q(kLightGray));
    QPainter p(&cell);
    p.setPen(Q(kGray));
    // The grey top and left edges stop at 17, and the white bottom and right edges run the full 0
    // to 18, so the white takes the corners.
    p.drawLine(0, 0, 17, 0);
    p.drawLine(0, 0, 0, 17);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, 18, 18, 18);
    p.drawLine(18, 0, 18, 18);
    p.end();
    return cell;
}

ui::Bitmap CheckMark() {
    QImage cell = SunkenCell();
    QPainter p(&cell);
    p.setPen(QColor(0, 0, 0));
    // A tick three pixels thick.
    for (int d = 0; d < 3; ++d) {
        // Each pass draws the tick one row lower: from (5,8) down to (7,10), then up to (13,4),
        // making it three pixels thick.
        p.drawLine(5, 8 + d, 7, 10 + d);
        p.drawLine(7, 10 + d, 13, 4 + d);
    }
    p.end();
    return ui::Bitmap(cell);
}

}  // namespace

// Only the icon strip has a toolbar: version 1, width 16, height 16, count 26, then the ids 1 to
// 26, one for each strip cell in order.
std::optional<std::vector<std::uint16_t>> ToolbarResource(int id) {
    if (id != kIconStripResource) return std::nullopt;
    std::vector<std::uint16_t> words = {1, kButtonSize, kButtonSize, kButtons};
    for (std::uint16_t k = 1; k <= kButtons; ++k) words.push_back(k);
    return words;
}

ui::Bitmap BitmapResource(int id) {
    switch (id) {
        case kIconStripResource: return IconStrip();
        case kCheckMarkBitmap: return CheckMark();
        case kCheckCellBitmap: return ui::Bitmap(SunkenCell());
        // Unknown ids return a default-constructed bitmap, which the header calls a null bitmap.
        default: return {};
    }
}

}  // namespace nivor_treeview
