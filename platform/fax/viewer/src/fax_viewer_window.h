#pragma once
// The fax viewer's window: one page at a time, fitted to the window's width, with buttons and
// keys (Page Up, Page Down, Home, End) to move through the pages of all the files.
#include "fax_document.h"

#include <QMainWindow>

class QLabel;
class QScrollArea;
class QAction;

class FaxViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit FaxViewerWindow(const QString& joined_files, QWidget* parent = nullptr);
    int current_page() const { return current_; }
    int page_count() const { return static_cast<int>(document_.pages().size()); }
    void show_page(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render_page();

    FaxDocument document_;
    int current_ = 0;
    QLabel* errors_ = nullptr;
    QLabel* page_ = nullptr;
    QLabel* position_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
};
