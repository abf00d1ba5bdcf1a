/*
 * Implements a test control library with two automation classes, a windowed TestControl and a
 * windowless InvisibleControl. TestControl's constructor registers numbered properties, methods
 * and events through members(). A TestWidget made on demand by create_window passes clicks, keys
 * and edits back to the control, which turns them into events with fire. The site given to
 * set_site supplies ambient values, edit and size requests and the dialog and menu-tracking
 * services. init_new, load and save persist Caption, Count and When and keep dirty_ in step, and
 * module() registers both classes for export.
 */
#include "test_control.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "automation/error.h"
#include "automation/server_module.h"
#include "ui/dc.h"
#include "ui/dialogs.h"
#include "ui/menu.h"
#include "ui/menu_owner.h"
#include "ui/menu_tracker.h"
#include "ui/window.h"

namespace test_control {

using automation::Error;
using automation::ErrorCode;
using automation::ParamInfo;
using automation::Variant;
using automation::VarType;

namespace {

// A colour with the high bit set becomes white; otherwise the low byte is red, the next green and
// the third blue, so 0x123456 gives red 0x56, green 0x34 and blue 0x12.
QColor from_ole_color(uint32_t color) {
    if (color & 0x80000000u) return QColor(Qt::white);  // system colours: the window colour
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Lets the control see (and answer) every key its edit receives.
class KeyFilter : public QObject {
public:
    explicit KeyFilter(TestControl& control) : control_(control) {}
    // Only key presses go to the control. Shift gives 1 and Ctrl gives 2, so Ctrl+Shift is sent as
    // 3. Returning true, when on_key answers false, stops the edit from receiving the key. A
    // replacement code written by on_key is not put back into the event.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key();
        const int shift = (key->modifiers() & Qt::ShiftModifier ? 1 : 0) |
                          (key->modifiers() & Qt::ControlModifier ? 2 : 0);
        return !control_.on_key(code, shift);
    }

private:
    TestControl& control_;
};

// The owner of the control's popup menu: it makes every item owner-drawn when the menu is
// prepared (a submenu entry too; the submenu's own items stay plain) and draws them as bands of
// colour, red while selected, so that a picture shows whose drawing is whose.
class MenuOwner : public ui::Window {
protected:
    // Items that are already owner-drawn and separators are skipped. Keeping the MF_POPUP bit
    // leaves a submenu entry attached to its submenu. Each item's data is its position plus one,
    // so position 0 gets 1.
    void OnInitMenu(ui::Menu& menu) override {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const unsigned state = menu.GetMenuState(unsigned(i), ui::MF_BYPOSITION);
            if (state & (ui::MF_OWNERDRAW | ui::MF_SEPARATOR)) continue;
            menu.ModifyMenu(unsigned(i), ui::MF_BYPOSITION | ui::MF_OWNERDRAW | (state & ui::MF_POPUP),
                            menu.GetMenuItemID(i), std::uintptr_t(i + 1));
        }
    }
    // Every owner-drawn item gets the same fixed size of 60 by 16.
    void OnMeasureItem(int, ui::MeasureItemStruct& m) override {
        m.item_width = 60;
        m.item_height = 16;
    }
    void OnDrawItem(int, ui::DrawItemStruct& d) override {
        d.dc->FillSolidRect(d.rc_item, (d.item_state & ui::ODS_SELECTED) ? ui::RGB(255, 0, 0) : ui::RGB(10, 200, 30));
    }
};

}  // namespace

class TestWidget : public QWidget {
public:
    // The edit is named "edit" so that the Text property can find it with findChild. The filter is
    // a member of this widget, while the edit is a Qt child of it.
    TestWidget(TestControl& control, QWidget* parent)
        : QWidget(parent), control_(control), edit_(new QLineEdit(this)), filter_(control) {
        edit_->setObjectName("edit");
        edit_->installEventFilter(&filter_);
        // Using edit_ as the connection's context ends the connection when the edit is destroyed.
        // textEdited is emitted for user edits and not for setText.
        QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this](const QString& text) {
            control_.on_text_edited(text.toStdString());
        });
        setFocusPolicy(Qt::ClickFocus);
    }
    // The filter is removed in the destructor body, while the edit still exists and before the
    // filter_ member is destroyed.
    ~TestWidget() override { edit_->removeEventFilter(&filter_); }

protected:
    // The edit fills the top 20 pixels at full width. paintEvent draws the caption starting 24
    // pixels down, below the edit.
    void resizeEvent(QResizeEvent*) override { edit_->setGeometry(0, 0, width(), 20); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The back colour comes from the site's ambient property; without a site it is 0xFFFFFF,
        // which is white.
        const uint32_t back = control_.site() ? control_.site()->ambient_back_color() : 0xFFFFFF;
        painter.fillRect(rect(), from_ole_color(back));
        painter.setPen(Qt::black);
        painter.drawText(rect().adjusted(4, 24, -4, -4), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(control_.caption()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The left button is reported as 1, the right as 2, and any other button as 4.
        const int button = event->button() == Qt::LeftButton    ? 1
                           : event->button() == Qt::RightButton ? 2
                                                                : 4;
        control_.on_click(event->position().toPoint().x(), event->position().toPoint().y(), button);
    }

private:
    TestControl& control_;
    QLineEdit* edit_;
    KeyFilter filter_;
};

TestControl::TestControl() : DispatchObject("_DTestControl", "_DTestControlEvents") {
    auto& m = members();
    // Value is member 0, the object's default value. The setter stores v.deref(), so a
    // by-reference argument is kept as the value it refers to.
    m.property(0, "Value", [this] { return value_; }, [this](Variant v) { value_ = v.deref(); });
    // Setting Caption marks the control dirty and repaints the window if one exists. The flags let
    // a host bind to it and be asked before an edit.
    m.property(1, "Caption", [this] { return caption_; }, [this](std::string text) {
         caption_ = std::move(text);
         dirty_ = true;
         if (widget_) widget_->update();
     }).flags |= automation::Bindable | automation::RequestEdit;
    // Only Caption and Count set dirty_. Ratio, Flag, Small and When change silently, and of all
    // these properties only Caption, Count and When are saved.
    m.property(2, "Count", [this] { return count_; }, [this](int32_t n) { count_ = n; dirty_ = true; });
    m.property(3, "Ratio", [this] { return ratio_; }, [this](double r) { ratio_ = r; });
    m.property(4, "Flag", [this] { return flag_; }, [this](bool f) { flag_ = f; });
    m.property(5, "Small", [this] { return small_; }, [this](int16_t s) { small_ = s; });
    m.property(6, "When", [this] { return when_; }, [this](automation::Date d) { when_ = d; });
    // ClickCount has no setter, so it is read-only.
    m.property(7, "ClickCount", [this] { return clicks_; }).help = "property ClickCount";
    // user_mode is true when there is no site, so without a site setting DesignOnly always throws.
    m.property(8, "DesignOnly", [this] { return design_only_; }, [this](int32_t v) {
        if (user_mode())
            throw Error(ErrorCode::InvalidPropertyValue,
                        "DesignOnly property can be used only in design time!");
        design_only_ = v;
    });
    // Text is read-only and comes from the edit; it is empty when no window exists.
    m.property(9, "Text", [this] {
        auto* edit = widget_ ? widget_->findChild<QLineEdit*>("edit") : nullptr;
        return edit ? edit->text().toStdString() : std::string();
    });
    m.method(20, "Add", {"a", "b"}, [](int32_t a, int32_t b) { return a + b; });
    m.method(21, "Concat", {"first", "second"}, [](std::string a, std::string b) { return a + b; });
    // fire runs the host's DataRequest handler before it returns, and that handler fills data_
    // through SetData. The items are then joined with "|". For example, items 0 "a" and 2 "c" give
    // "a||c". Because the separator depends on joined being empty, an empty first item adds no
    // separator: "" then "b" gives "b".
    m.method(22, "RequestData", {}, [this] {
        data_.clear();
        fire(3);  // DataRequest: the host answers with SetData
        std::string joined;
        for (const auto& item : data_) joined += (joined.empty() ? "" : "|") + item;
        return joined;
    });
    // A negative index returns 1 and changes nothing. A larger index pads data_ with empty
    // strings, so SetData(3, "x") on an empty list gives four items. Success returns 0.
    m.method(23, "SetData", {"index", "text"}, [this](int32_t index, std::string text) {
        if (index < 0) return 1;
        if (data_.size() <= static_cast<size_t>(index)) data_.resize(static_cast<size_t>(index) + 1);
        data_[static_cast<size_t>(index)] = std::move(text);
        return 0;
    });
    // Raises an automation error with the caller's number and text and kProgId as its source.
    m.method(24, "Fail", {"number", "text"}, [](int32_t number, std::string text) {
        throw Error(number, std::move(text), kProgId);
    });
    // Without a site the request is dropped.
    m.method(25, "AskSize", {"width", "height"}, [this](int32_t w, int32_t h) {
        if (site_) site_->request_extent(QSize(w, h));
    });
    m.method(26, "Edit", {"text"}, [this](std::string text) {
        // A user edit of a bindable property: ask, change, tell.
        if (site_ && !site_->request_edit(1)) return false;
        caption_ = std::move(text);
        // Dispatch id 1 is Caption. Unlike the Caption setter, this path neither sets dirty_ nor
        // repaints.
        if (site_) site_->changed(1);
        return true;
    });
    m.method(27, "Ask", {"text", "flags"}, [](std::string text, int32_t flags) {
        // The flags are passed to the message box as unsigned, and its result is returned as is.
        return ui::MessageBox(text, kProgId, static_cast<unsigned>(flags));
    });
    m.method(28, "PickFile", {"proposed"}, [](std::string proposed) {
        ui::FileDialogRequest request;
        request.file_name = std::move(proposed);
        // A cancelled dialog, an empty optional, gives an empty string.
        return ui::Dialogs().GetSaveFileName(nullptr, request).value_or("");
    });
    m.method(29, "ShowMenu", {"x", "y"}, [this](int32_t x, int32_t y) {
        // "&Open" (3) and the owner-drawn submenu entry "&More" with "Inner" (5) and "Deep" (6),
        // tracked by the host's menu tracker.
        MenuOwner owner;
        // If the owner window cannot be created the method returns 0 and shows no menu. The owner
        // and both menus are locals that live only while the menu is being tracked.
        if (!owner.Create(nullptr, ui::Rect(0, 0, 10, 10), 0, 0)) return int32_t(0);
        ui::Menu more;
        more.AppendMenu(ui::MF_STRING, 5, "Inner");
        more.AppendMenu(ui::MF_STRING, 6, "Deep");
        ui::Menu menu;
        menu.AppendMenu(ui::MF_STRING, 3, "&Open");
        menu.AppendMenu(ui::MF_STRING, more, "&More");
        // Without a site, or when the site offers no tracker, a null tracker is passed.
        ui::MenuTracker* tracker = site_ ? site_->service<ui::MenuTracker>(ui::kMenuTrackerServiceName) : nullptr;
        return int32_t(menu.TrackPopupMenu(ui::TPM_RETURNCMD, x, y, &owner, tracker));
    });
    // The event ids 1 to 5 match the numbers passed to fire in this file. KeyCode is declared
    // by-reference so that a handler can change it; on_key relies on this.
    m.add_event(1, "Clicked", {{"x", VarType::I4}, {"y", VarType::I4}, {"button", VarType::I4}});
    m.add_event(2, "KeyPressed", {{"KeyCode", VarType::I2, true}, {"Shift", VarType::I2}});
    m.add_event(3, "DataRequest", {});
    m.add_event(4, "Resized", {{"width", VarType::I4}});
    m.add_event(5, "AmbientChanged", {{"id", VarType::I4}});
}

TestControl::~TestControl() = default;

void TestControl::set_site(automation::ControlSite* site) {
    site_ = site;
    // The host answers this library's dialogs; without a host, real dialogs again.
    ui::SetDialogService(site ? site->service<ui::DialogService>(automation::kDialogServiceName)
                              : nullptr);
}

void TestControl::ambient_changed(automation::DispId id) {
    // The window is repainted so that a changed ambient back colour shows, and then AmbientChanged
    // is fired with the property id.
    if (widget_) widget_->update();
    fire(5, id);
}

QWidget* TestControl::create_window(QWidget* parent) {
    // The widget is created only once. Later calls return the same widget and ignore the parent
    // they are given.
    if (!widget_) {
        widget_ = std::make_unique<TestWidget>(*this, parent);
        // The new widget takes the last size given to set_extent, which is 200 by 120 if none was
        // given.
        widget_->setGeometry(0, 0, extent_.width(), extent_.height());
        widget_->show();
    }
    return widget_.get();
}

// Destroying the widget also removes it from its Qt parent. A later create_window builds a new
// one.
void TestControl::destroy_window() { widget_.reset(); }

QWidget* TestControl::window() const { return widget_.get(); }

// The size is kept for a window created later, and Resized is fired with the width only.
void TestControl::set_extent(QSize size) {
    extent_ = size;
    if (widget_) widget_->resize(size);
    fire(4, size.width());
}

// Only the persisted fields and dirty_ are reset; the other properties keep their values.
void TestControl::init_new() {
    caption_ = "Test";
    count_ = 0;
    when_ = {};
    dirty_ = false;
}

void TestControl::load(const automation::PropertyBag& bag) {
    // Starting from init_new means an entry missing from the bag keeps its default value, and
    // dirty_ is false after loading.
    init_new();
    if (auto v = bag.read("Caption")) caption_ = v->to_string();
    if (auto v = bag.read("Count")) count_ = v->to_i4();
    if (auto v = bag.read("When")) when_ = v->to_date();
}

void TestControl::save(automation::PropertyBag& bag, bool clear_dirty) {
    bag.write("Caption", caption_);
    bag.write("Count", count_);
    bag.write("When", when_);
    // The dirty flag is cleared only when the caller asks, so a save made as a copy leaves the
    // control dirty.
    if (clear_dirty) dirty_ = false;
}

void TestControl::on_click(int x, int y, int button) {
    // The click is counted before the event fires, so a handler that reads ClickCount already sees
    // this click.
    ++clicks_;
    fire(1, x, y, button);
}

bool TestControl::on_key(int& key_code, int shift) {
    // The code is masked to 15 bits to fit the I2 parameter and passed by reference. For example,
    // Qt::Key_A (0x41) arrives as 65. If a handler sets KeyCode to 0, the result is false and the
    // filter eats the key.
    Variant code(static_cast<int16_t>(key_code & 0x7FFF));
    fire(2, Variant::ref(code), static_cast<int16_t>(shift));
    key_code = code.to_i2();
    return key_code != 0;
}

// Only the dirty flag changes; the text itself is read on demand by the Text property.
void TestControl::on_text_edited(const std::string&) { dirty_ = true; }

// Unlike TestControl, this object declares no events interface.
InvisibleControl::InvisibleControl() : DispatchObject("_DTestInvisible") {
    auto& m = members();
    m.method(1, "Echo", {"value"}, [](Variant v) { return v.deref(); });
    // Out arguments: both are answered through the caller's values.
    m.add_method(2, "Swap", VarType::Void,
                 {{"a", VarType::Variant, true}, {"b", VarType::Variant, true}},
                 [](std::span<Variant> args) {
                     // a is copied before args[0] is overwritten, so both arguments still see the
                     // original values.
                     const Variant a = args[0].deref();
                     args[0].set_referenced(args[1].deref());
                     args[1].set_referenced(a);
                     return Variant();
                 });
    m.add_method(3, "Twice", VarType::Void, {{"number", VarType::I4, true}},
                 [](std::span<Variant> args) {
                     // The doubled value is written back through the caller's reference, so 21
                     // becomes 42.
                     args[0].set_referenced(Variant(args[0].to_i4() * 2));
                     return Variant();
                 });
    m.method(4, "HasSite", {}, [this] { return site_ != nullptr; });
}

}  // namespace test_control

namespace {

automation::ServerModule& module() {
    // The module is a function-local static, built once on the first call. Each factory makes a
    // new object every time it runs.
    static automation::ServerModule m =
        automation::ServerModule()
            .add_class({test_control::kClsid, test_control::kProgId, "Corvane Test Control",
                        [] { return std::make_shared<test_control::TestControl>(); }})
            .add_class({test_control::kInvisibleClsid, test_control::kInvisibleProgId,
                        "Corvane Invisible Test Control",
                        [] { return std::make_shared<test_control::InvisibleControl>(); }});
    return m;
}

}  // namespace

CORV_EXPORT_SERVER_MODULE(module)
