// Property pages: a control names the classes of its pages (Dispatch::property_pages), and a
// container's property frame creates each page by its class, gives it the objects to edit,
// shows it and applies it. A page reads and writes the objects' properties by name, through
// their dispatch interfaces, so nothing of the control's own classes crosses the library line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QSize>

class QWidget;

namespace automation {

class Dispatch;

struct PropertyPageInfo {
    std::string title;        // the page's caption in the frame's tab
    QSize size;               // in pixels
    std::string help_description;
    std::string help_file;
    int help_context = 0;
};

class PropertyPage {
public:
    virtual ~PropertyPage() = default;

    virtual PropertyPageInfo page_info() const = 0;
    // The objects the page edits (empty: none); the page loads from them when its window
    // exists, and again each time they are given.
    virtual void set_objects(std::vector<std::shared_ptr<Dispatch>> objects) = 0;
    // Creates the page's window as a child of `parent` and loads it; returns the window.
    virtual QWidget* activate(QWidget* parent) = 0;
    // Destroys the window; edits not applied are dropped.
    virtual void deactivate() = 0;
    // Writes the page into the objects. False when an object refused a value (the page has
    // told the user); the page keeps its state.
    virtual bool apply() = 0;
    // Something changed on the page since it was loaded or applied.
    virtual bool is_dirty() const = 0;
};

}  // namespace automation
