/*
 * Centres a window's outer frame on the screen it is on, or on the primary screen when it has
 * none.
 */
#include "center_form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace faxdesk {

void CenterForm(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the window stays where it is.
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize outer = window.frameGeometry().size();
    // move() places the outer frame's top-left corner.
    window.move(area.x() + (area.width() - outer.width()) / 2,
                area.y() + (area.height() - outer.height()) / 2);
}

}  // namespace faxdesk
