/*
 * Finds and acts on the targets of mouse, key and snapshot commands. Pop-ups are gathered from
 * top-level windows whose parent chain reaches the container and from the container's own
 * children. Pictures are grabbed and composed on a canvas laid out in screen coordinates. Items
 * are looked up by their dlgCtrlId property or windowText caption before they are clicked, checked
 * or selected. Clicks go through the top-level QWindow with QTest, so Qt routes them as it would
 * real input.
 */
#include "host_targets.h"

#include <stdexcept>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "automation/literal.h"

namespace corvhost {
namespace {

// Walks the parents only, so the container does not count as owned by itself.
bool owned_by(const QWidget* w, const QWidget& container) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p == &container) return true;
    }
    return false;
}

bool is_popup(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    // Only shown windows of type Tool or Popup count; Qt::ToolTip is a distinct window type and so
    // is left out.
    return w->isWindow() && w->isVisible() && (type == Qt::Tool || type == Qt::Popup);
}

std::vector<QWidget*> open_popups(QWidget& container) {
    std::vector<QWidget*> popups;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (is_popup(w) && owned_by(w, container)) popups.push_back(w);
    }
    // Also those Qt lists as children rather than top levels.
    for (QWidget* w : container.findChildren<QWidget*>()) {
        // Skips pop-ups already found as top levels, so none appears twice; the child-listed ones
        // follow the top-level ones.
        if (is_popup(w) && std::find(popups.begin(), popups.end(), w) == popups.end()) popups.push_back(w);
    }
    return popups;
}

std::string without_ampersands(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    return plain.toStdString();
}

QWindow& handle_of(QWidget& widget) {
    QWindow* handle = widget.window()->windowHandle();
    if (!handle) throw std::invalid_argument("the item has no window on screen");
    return *handle;
}

void click_at(QWidget& widget, QPoint local) {
    QWidget* top = widget.window();
    QTest::mouseClick(&handle_of(widget), Qt::LeftButton, Qt::NoModifier, widget.mapTo(top, local));
    QApplication::processEvents();
}

}  // namespace

QWidget* open_popup(QWidget& container) {
    const std::vector<QWidget*> popups = open_popups(container);
    // Returns the last pop-up in collection order, where child-listed ones come after top-level
    // ones.
    return popups.empty() ? nullptr : popups.back();
}

QImage popup_picture(QWidget& popup) {
    QImage picture(popup.size(), QImage::Format_ARGB32);
    // The canvas starts transparent so that pixels outside a mask stay clear; with no mask the
    // whole grab is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (!popup.mask().isEmpty()) painter.setClipRegion(popup.mask());
    painter.drawPixmap(0, 0, popup.grab());
    return picture;
}

QImage compose_with_popups(QWidget& container) {
    const std::vector<QWidget*> popups = open_popups(container);
    const QPoint origin = container.mapToGlobal(QPoint(0, 0));
    // The canvas grows to the union of the container's and every pop-up's screen rectangles. For
    // example, a container at (100,100) sized 200x100 and a pop-up at (250,180) sized 80x60 give a
    // 230x140 canvas. The container is drawn at (0,0) and the pop-up at (150,80).
    QRect canvas(origin, container.size());
    for (QWidget* p : popups) canvas |= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    QImage picture(canvas.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(origin - canvas.topLeft(), container.grab());
    for (QWidget* p : popups) painter.drawImage(p->mapToGlobal(QPoint(0, 0)) - canvas.topLeft(), popup_picture(*p));
    return picture;
}

QWidget& find_item(QWidget& root, const std::string& word) {
    // A word starting with a quote is a caption parsed as a literal. Any other word must be an
    // integer in full, so "12" works but "12a" or an empty word throw.
    const bool by_caption = !word.empty() && word.front() == '"';
    const std::string caption = by_caption ? automation::parse_literal(word).to_string() : std::string();
    int id = 0;
    if (!by_caption) {
        size_t used = 0;
        try {
            id = std::stoi(word, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != word.size()) throw std::invalid_argument("an item is an ID or a \"caption\": " + word);
    }
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const QVariant item_id = w->property("dlgCtrlId");
        if (!item_id.isValid()) continue;
        // Only visible widgets that carry a dlgCtrlId property are candidates. A caption match
        // compares windowText with its ampersands removed, so "&OK" matches "OK". The first match
        // in findChildren order wins.
        if (by_caption ? without_ampersands(w->property("windowText").toString()) == caption : item_id.toInt() == id)
            return *w;
    }
    throw std::invalid_argument("no item " + word + " in the target");
}

void click_middle(QWidget& widget) { click_at(widget, widget.rect().center()); }

void check_item(QWidget& item, bool checked) {
    auto* box = qobject_cast<QAbstractButton*>(&item);
    // Accepts the item itself or a button inside it. Clicking only when the state differs keeps a
    // repeated check from toggling the box back.
    if (!box) box = item.findChild<QAbstractButton*>();
    if (!box || !box->isCheckable()) throw std::invalid_argument("the item is not a check box");
    if (box->isChecked() != checked) click_middle(*box);
}

void select_item(QWidget& item, const std::string& text) {
    const QString wanted = QString::fromStdString(text);
    auto* view = qobject_cast<QAbstractItemView*>(&item);
    if (!view) view = item.findChild<QAbstractItemView*>();
    // The combo box path applies only when no item view was found. Its entry is set by index
    // rather than by a click, and a missing entry throws.
    if (auto* combo = item.findChild<QComboBox*>(); combo && !view) {
        const int index = combo->findText(wanted);
        if (index < 0) throw std::invalid_argument("no entry \"" + text + "\" in the item");
        combo->setCurrentIndex(index);
        return;
    }
    if (!view || !view->model()) throw std::invalid_argument("the item is not a list");
    QAbstractItemModel& model = *view->model();
    // Compares the display text of column 0 under the root index exactly. The row is scrolled into
    // view before the centre of its visible rectangle is clicked on the viewport.
    for (int row = 0; row < model.rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model.index(row, 0, view->rootIndex());
        if (model.data(index).toString() != wanted) continue;
        view->scrollTo(index);
        click_at(*view->viewport(), view->visualRect(index).center());
        return;
    }
    throw std::invalid_argument("no entry \"" + text + "\" in the item");
}

}  // namespace corvhost
