/*
 * Shows the pages of a FaxDocument one at a time, with a toolbar, page keys and a list of read
 * errors above the view. Every move goes through show_page, which clamps the index and updates the
 * buttons, labels and status line before render_page draws the page. render_page runs again
 * whenever the view is resized.
 */
#include "fax_viewer_window.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

FaxViewerWindow::FaxViewerWindow(const QString& joined_files, QWidget* parent) : QMainWindow(parent) {
    document_.load(joined_files);
    setWindowTitle(QStringLiteral("Fax Viewer"));
    QToolBar* tools = addToolBar(QStringLiteral("Pages"));
    tools->setMovable(false);
    // Both actions pass an index that may be out of range, such as -1 on the first page; show_page
    // clamps it.
    previous_ = tools->addAction(QStringLiteral("Previous Page"), this, [this] { show_page(current_ - 1); });
    next_ = tools->addAction(QStringLiteral("Next Page"), this, [this] { show_page(current_ + 1); });
    position_ = new QLabel(this);
    position_->setContentsMargins(12, 0, 12, 0);
    tools->addWidget(position_);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    errors_ = new QLabel(central);
    errors_->setWordWrap(true);
    errors_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; padding: 6px; }"));
    errors_->setText(document_.errors().join(QLatin1Char('\n')));
    errors_->setVisible(!document_.errors().isEmpty());
    layout->addWidget(errors_);
    scroll_ = new QScrollArea(central);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    page_ = new QLabel;
    page_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setWidget(page_);
    // The label keeps the size of its pixmap, so a page taller than the view scrolls instead of
    // shrinking.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_, 1);
    setCentralWidget(central);
    resize(820, 1000);
    // Runs last, because it uses the actions, the labels and the scroll area made above.
    show_page(0);
}

void FaxViewerWindow::show_page(int index) {
    // With no pages there is no current page: both actions are disabled and nothing is drawn.
    if (page_count() == 0) {
        previous_->setEnabled(false);
        next_->setEnabled(false);
        position_->setText(QStringLiteral("No pages"));
        statusBar()->showMessage(QStringLiteral("Nothing to show"));
        return;
    }
    // For example, with 3 pages, Next from index 2 asks for 3 and stays at 2.
    current_ = std::clamp(index, 0, page_count() - 1);
    const FaxDocumentPage& p = document_.pages()[static_cast<std::size_t>(current_)];
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < page_count());
    position_->setText(QStringLiteral("Page %1 of %2").arg(current_ + 1).arg(page_count()));
    statusBar()->showMessage(QStringLiteral("%1, page %2 of %3").arg(QFileInfo(p.file).fileName()).arg(p.number).arg(p.of));
    render_page();
    // Each newly shown page starts at its top.
    scroll_->verticalScrollBar()->setValue(0);
}

// The page is fitted to the width of the view, keeping the page's proportions (204 dots across
// and 196 rows down per inch).
void FaxViewerWindow::render_page() {
    if (page_count() == 0) return;
    const QImage& image = document_.pages()[static_cast<std::size_t>(current_)].image;
    // The page width is the view's width less 8, and never below 200.
    const int width = std::max(200, scroll_->viewport()->width() - 8);
    // For example, an image 1728 wide and 800 high in a view 808 wide gives width 800 and height
    // 800*(204/196)*800/1728, about 385.
    const int height = static_cast<int>(image.height() * (204.0 / 196.0) * width / image.width());
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    page_->setPixmap(QPixmap::fromImage(grey.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    // The label is not resized by the scroll area, so it is sized here to the new pixmap.
    page_->resize(page_->sizeHint());
}

// The page follows the width of the view whenever the view's size changes.
bool FaxViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) render_page();
    return QMainWindow::eventFilter(watched, event);
}

void FaxViewerWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown: show_page(current_ + 1); break;
    case Qt::Key_PageUp: show_page(current_ - 1); break;
    case Qt::Key_Home: show_page(0); break;
    // With no pages this asks for index -1, which show_page answers with its "No pages" state.
    case Qt::Key_End: show_page(page_count() - 1); break;
    // The keys handled above are not passed on to the window.
    default: QMainWindow::keyPressEvent(event); return;
    }
}
