/*
 * Paints the tree's three 16 x 16 node pictures into one 48 x 16 strip. Each Draw function paints
 * one picture at the x offset it is given, and NodeImageStrip calls them at 0, 16 and 32 after
 * filling the strip with black.
 */
#include "node_images.h"

#include <QPainter>
#include <QPolygon>

namespace nivor_treeview {

namespace {

// Outlines are dark grey, never black: black is the mask.
const QColor kOutline(64, 64, 64);

void DrawFolder(QPainter& p, int x) {
    p.setPen(kOutline);
    p.setBrush(QColor(240, 200, 80));
    QPolygon tab;
    // The tab sits on top of the folder body and meets it at y 5, where the body's top edge
    // starts.
    tab << QPoint(x + 1, 3) << QPoint(x + 6, 3) << QPoint(x + 7, 4) << QPoint(x + 7, 5) << QPoint(x + 1, 5);
    p.drawPolygon(tab);
    p.drawRect(x + 1, 5, 13, 8);
    p.fillRect(x + 2, 6, 12, 1, QColor(255, 236, 160));
}

void DrawDocumentType(QPainter& p, int x) {
    // Two pages, one behind the other: a kind of document.
    p.setPen(kOutline);
    p.setBrush(QColor(200, 216, 240));
    p.drawRect(x + 5, 1, 9, 11);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(x + 2, 4, 9, 11);
    // Three text lines, at y 7, 9 and 11, on the front page only.
    for (int y = 7; y <= 12; y += 2) p.fillRect(x + 4, y, 6, 1, QColor(80, 112, 176));
}

void DrawDocument(QPainter& p, int x) {
    p.setPen(kOutline);
    p.setBrush(QColor(255, 255, 255));
    QPolygon page;
    page << QPoint(x + 3, 1) << QPoint(x + 10, 1) << QPoint(x + 13, 4) << QPoint(x + 13, 14) << QPoint(x + 3, 14);
    p.drawPolygon(page);
    p.drawLine(x + 10, 1, x + 10, 4);
    p.drawLine(x + 10, 4, x + 13, 4);
    for (int y = 6; y <= 12; y += 2) p.fillRect(x + 5, y, 6, 1, QColor(128, 128, 128));
}

}  // namespace

ui::Bitmap NodeImageStrip() {
    QImage strip(48, 16, QImage::Format_RGB32);
    // Black is the strip's mask colour, so any pixel that no picture paints counts as background.
    strip.fill(QColor(0, 0, 0));
    QPainter p(&strip);
    DrawFolder(p, 0);
    DrawDocumentType(p, 16);
    DrawDocument(p, 32);
    p.end();
    return ui::Bitmap(strip);
}

}  // namespace nivor_treeview
