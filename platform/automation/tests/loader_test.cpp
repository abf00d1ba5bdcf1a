// The test control library, loaded the way a host loads any control: registered into a
// registry file of its own, created by ProgID, shown in a real (offscreen) Qt window.
#include <fstream>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "automation/class_loader.h"
#include "automation/error.h"
#include "automation/property_bag.h"
#include "automation/server_module.h"
#include "automation/windowed_control.h"
#include "temp_dir.h"

namespace automation {
namespace {

// Path of the test control library that each test registers and loads.
const char* const kLibrary = CORV_TEST_CONTROL_LIBRARY;

class Loader : public ::testing::Test {
protected:
    // CORVANE_REGISTRY is pointed at a file in this test's own directory before registering. The
    // library's classes therefore go only there, and a default-constructed Registry reads that
    // same file.
    void SetUp() override {
        ::setenv("CORVANE_REGISTRY", (dir_ / "registry.ini").c_str(), 1);
        ASSERT_EQ(register_library(kLibrary), kRegisterOk);
    }
    void TearDown() override { ::unsetenv("CORVANE_REGISTRY"); }

    // Tries to create name and returns the Error number, or 0 when creation succeeds; the
    // description is kept in last_error_ for the test to search.
    int error_of(std::string_view name) {
        try {
            create_object(name);
        } catch (const Error& e) {
            last_error_ = e.description();
            return e.number();
        }
        return 0;
    }

    TempDir dir_;
    std::string last_error_;
};

// A host site with fixed answers that records what the control tells it.
class RecordingSite : public ControlSite {
public:
    bool ambient_user_mode() const override { return user_mode; }
    uint32_t ambient_back_color() const override { return 0x00FF0000; }  // blue
    FontDesc ambient_font() const override { return {}; }
    // Records every request and answers with allow_edit, so a test can refuse an edit.
    bool request_edit(DispId id) override {
        notices.push_back("request " + std::to_string(id));
        return allow_edit;
    }
    void changed(DispId id) override { notices.push_back("changed " + std::to_string(id)); }
    // Keeps the last size the control asked for, which AskSize is expected to set.
    void request_extent(QSize size) override { asked = size; }
    QWidget* container_window() const override { return nullptr; }
    void* query_service(std::string_view) override { return nullptr; }

    bool user_mode = true;
    bool allow_edit = true;
    QSize asked;
    std::vector<std::string> notices;
};

// The library registers exactly two classes. ProgID lookup ignores case, the library is stored as
// an absolute path, and a class is also found by its identifier without braces.
TEST_F(Loader, RegistersEveryClassAndCreatesByProgIdOrIdentifier) {
    const Registry registry;
    EXPECT_EQ(registry.classes().size(), 2u);
    EXPECT_EQ(registry.find("corvane.testcontrol.1")->library, std::filesystem::absolute(kLibrary));

    auto control = create_object("Corvane.TestControl.1");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->call("Add", {Variant(2), Variant("40")}), Variant(42));
    auto same_class = create_object("3f2a1c4e-0b7d-4e59-9a61-5d2c8e7f1a03");
    EXPECT_EQ(same_class->type_info().name(), "_DTestControl");
    EXPECT_NE(same_class.get(), control.get());  // each creation is a new object

    // An error raised inside the library reaches the caller with its number and source.
    try {
        control->call("Fail", {Variant(1001), Variant("no paper")});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 1001);
        EXPECT_EQ(e.description(), "no paper");
        EXPECT_EQ(e.source(), "Corvane.TestControl.1");
    }
}

// Each failed creation gives 429 with a description naming the cause: no registration, a library
// file that does not exist, a library that does not serve the class, or a class that was
// unregistered again. Registering a file that does not exist throws std::runtime_error instead of
// returning a code.
TEST_F(Loader, ClassesThatCannotBeMadeRaise429WithTheReason) {
    EXPECT_EQ(error_of("Corvane.Missing.1"), 429);
    EXPECT_NE(last_error_.find("not registered"), std::string::npos) << last_error_;

    const Registry registry;
    registry.register_class({"{00000000-1111-2222-3333-444444444444}", "Corvane.Gone.1", "",
                             dir_ / "libgone.so", {}});
    EXPECT_EQ(error_of("Corvane.Gone.1"), 429);
    EXPECT_NE(last_error_.find("libgone.so"), std::string::npos) << last_error_;

    // Registered against a library that does not serve it.
    registry.register_class({"{00000000-1111-2222-3333-555555555555}", "Corvane.Stray.1", "",
                             std::filesystem::absolute(kLibrary), {}});
    EXPECT_EQ(error_of("Corvane.Stray.1"), 429);

    EXPECT_EQ(unregister_library(kLibrary), kRegisterOk);
    EXPECT_EQ(error_of("Corvane.TestControl.1"), 429);
    EXPECT_THROW(register_library(dir_ / "libnothing.so"), std::runtime_error);
}

TEST_F(Loader, AWindowedControlLivesInTheHostsWidget) {
    auto control = create_object("Corvane.TestControl.1");
    WindowedControl* windowed = control->windowed_control();
    ASSERT_NE(windowed, nullptr);
    RecordingSite site;
    windowed->set_site(&site);

    std::vector<std::string> events;
    control->connect_events([&](const MemberInfo& e, std::span<Variant> args) {
        std::string line = e.name;
        for (const Variant& a : args) line += " " + a.to_string();
        events.push_back(line);
        // KeyPressed carries its key by reference. Answering 0 for Qt::Key_X keeps the x out of
        // the edit, so Text reads ab.
        if (e.name == "KeyPressed" && args[0].to_i2() == Qt::Key_X) args[0].set_referenced(Variant(0));
    });

    QWidget container;
    container.resize(windowed->preferred_size());
    // create_window parents the control's window to container, and a second call returns the same
    // window rather than a new one.
    QWidget* window = windowed->create_window(&container);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &container);
    EXPECT_EQ(windowed->create_window(&container), window);  // once only
    container.show();
    QApplication::processEvents();

    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(50, 60));
    EXPECT_EQ(control->get("ClickCount"), Variant(1));

    auto* edit = window->findChild<QLineEdit*>("edit");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "axb");  // the sink eats the x
    EXPECT_EQ(control->get("Text"), Variant("ab"));

    windowed->set_extent(QSize(300, 90));
    EXPECT_EQ(window->size(), QSize(300, 90));
    control->call("AskSize", {Variant(10), Variant(20)});
    EXPECT_EQ(site.asked, QSize(10, 20));

    // Events come in the order the actions ran: the click with its position, one KeyPressed per
    // key including the eaten x, and Resized with 300 from the new extent.
    EXPECT_EQ(events, (std::vector<std::string>{"Clicked 50 60 2", "KeyPressed 65 0",
                                                "KeyPressed 88 0", "KeyPressed 66 0",
                                                "Resized 300"}));

    // Design-time-only properties follow the site's ambient UserMode.
    try {
        control->put("DesignOnly", Variant(1));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 380);
        EXPECT_EQ(e.description(), "DesignOnly property can be used only in design time!");
    }
    site.user_mode = false;
    control->put("DesignOnly", Variant(1));
    EXPECT_EQ(control->get("DesignOnly"), Variant(1));

    // A user edit of a bindable property asks the site first.
    site.allow_edit = false;
    EXPECT_EQ(control->call("Edit", {Variant("refused")}), Variant(false));
    site.allow_edit = true;
    EXPECT_EQ(control->call("Edit", {Variant("taken")}), Variant(true));
    // The refused edit returns false and sends no changed notice. The allowed one sends request
    // and then changed for member 1, and Caption takes the new text.
    EXPECT_EQ(site.notices, (std::vector<std::string>{"request 1", "request 1", "changed 1"}));
    EXPECT_EQ(control->get("Caption"), Variant("taken"));

    windowed->destroy_window();
    EXPECT_EQ(windowed->window(), nullptr);
    EXPECT_TRUE(container.findChildren<QWidget*>().isEmpty());
    // The site is detached before the scope ends, because site is declared after control and so is
    // destroyed first.
    windowed->set_site(nullptr);
}

// save with true clears the dirty flag. A caption with quotes and a newline, and a date given as
// text, must come back from the file unchanged, with the date compared as text.
TEST_F(Loader, PersistedPropertiesSurviveAFile) {
    auto control = create_object("Corvane.TestControl.1");
    PersistPropertyBag* persist = control->persist_property_bag();
    ASSERT_NE(persist, nullptr);
    persist->init_new();
    control->put("Caption", Variant("Saved \"caption\"\nsecond line"));
    control->put("Count", Variant(7));
    control->put("When", Variant("2026-03-07"));
    EXPECT_TRUE(persist->is_dirty());

    PropertyBag bag;
    persist->save(bag, true);
    EXPECT_FALSE(persist->is_dirty());
    bag.save_file(dir_ / "control.props");

    auto again = create_object("Corvane.TestControl.1");
    again->persist_property_bag()->load(PropertyBag::load_file(dir_ / "control.props"));
    EXPECT_EQ(again->get("Caption"), Variant("Saved \"caption\"\nsecond line"));
    EXPECT_EQ(again->get("Count"), Variant(7));
    EXPECT_EQ(again->get("When").to_string(), control->get("When").to_string());

    std::ofstream(dir_ / "bad.props") << "Caption=\"fine\"\nCount=seven\n";
    try {
        PropertyBag::load_file(dir_ / "bad.props");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.props:2"), std::string::npos) << e.what();
    }
    EXPECT_THROW(PropertyBag::load_file(dir_ / "missing.props"), std::runtime_error);
}

// An invisible control makes no window even when given a container. Swap exchanges two
// by-reference arguments of different types through the callers' own Variants.
TEST_F(Loader, AnInvisibleControlMakesNoWindowAndAnswersOutArguments) {
    auto control = create_object("Corvane.TestInvisible.1");
    WindowedControl* windowed = control->windowed_control();
    ASSERT_NE(windowed, nullptr);
    EXPECT_TRUE(windowed->invisible_at_run_time());
    QWidget container;
    EXPECT_EQ(windowed->create_window(&container), nullptr);

    Variant a("left"), b(5);
    std::vector<Variant> args{Variant::ref(a), Variant::ref(b)};
    control->invoke(control->id_of_name("Swap"), InvokeKind::Method, args);
    EXPECT_EQ(a, Variant(5));
    EXPECT_EQ(b, Variant("left"));
}

}  // namespace
}  // namespace automation
