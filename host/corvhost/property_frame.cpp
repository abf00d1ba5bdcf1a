/*
 * Shows a control's first property page in a window of its own: open creates the page from the
 * first class the control names, hands it the control and activates it into the window, apply and
 * close act on the page open kept in page_, and close runs before every open and on destruction,
 * so at most one page is live at a time.
 */
#include "property_frame.h"

#include <stdexcept>

#include <QApplication>
#include <QWidget>

#include "automation/class_loader.h"
#include "input_simulator.h"

namespace corvhost {

// window_ is declared before input_, so the window already exists when the simulator is bound to
// it.
PropertyFrame::PropertyFrame()
    : window_(std::make_unique<QWidget>()), input_(std::make_unique<InputSimulator>(*window_)) {}

PropertyFrame::~PropertyFrame() { close(); }

std::string PropertyFrame::open(const std::shared_ptr<automation::Dispatch>& control) {
    close();
    const std::vector<std::string> pages = control->property_pages();
    if (pages.empty()) throw std::invalid_argument("the control has no property page");
    std::shared_ptr<automation::Dispatch> object = automation::create_object(pages.front());
    automation::PropertyPage* page = object->property_page();
    if (!page) throw std::invalid_argument("the class " + pages.front() + " is not a property page");
    const automation::PropertyPageInfo info = page->page_info();
    window_->setWindowTitle(QString::fromStdString(info.title));
    window_->resize(info.size);
    page->set_objects({control});
    if (!page->activate(window_.get())) throw std::invalid_argument("the property page made no window");
    // The page is kept only once activation succeeded; a throw before this leaves page_ null and
    // frees the new object with the local.
    page_object_ = std::move(object);
    page_ = page;
    window_->show();
    window_->activateWindow();
    QApplication::setActiveWindow(window_.get());
    QApplication::processEvents();
    return "proppage \"" + info.title + "\" " + std::to_string(info.size.width()) + "x" +
           std::to_string(info.size.height());
}

std::string PropertyFrame::apply() {
    if (!page_) throw std::invalid_argument("no property page open: proppage open first");
    return std::string("proppage apply -> ") + (page_->apply() ? "ok" : "refused");
}

void PropertyFrame::close() {
    if (!page_) return;
    page_->deactivate();
    page_->set_objects({});
    page_ = nullptr;
    page_object_.reset();
    window_->hide();
}

}  // namespace corvhost
