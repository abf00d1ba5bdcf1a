// What a module's register and unregister entry points write into the class registry and take
// out of it: the type library, the classes with their records, the component categories; and the
// module a control library builds from its identity, with and without its property page.
#include <gtest/gtest.h>

#include "automation/control_module.h"
#include "automation/dispatch_object.h"
#include "automation/registry.h"
#include "automation/server_module.h"
#include "temp_dir.h"

namespace automation {
namespace {

constexpr const char* kLibraryId = "{BEADCE18-2003-48A1-B073-352A0942A969}";
constexpr const char* kControlId = "{7CD3756A-FDC7-4562-B638-3CAFB6E9DC02}";
constexpr const char* kPageId = "{C0A04099-995A-4B48-8859-426AEB2E3DC1}";
constexpr const char* kScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
constexpr const char* kInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";

// A module of two classes, a control and its property page, the way a control library
// declares them; `categories` are the control's.
ServerModule ControlModule(std::vector<ServerCategory> categories) {
    ServerModule module;
    module.type_library({.id = kLibraryId, .major = 1, .minor = 0, .locale = 1033, .name = "TESTLib",
                         .help_string = "Test ActiveX Control module", .help_file = "Test.hlp"});
    module.add_class({.clsid = kControlId, .prog_id = "TEST.TestCtrl.1", .name = "Test Control",
                      .create = {}, .threading_model = "Apartment", .control = true, .insertable = true,
                      .misc_status = 0x20191, .toolbox_bitmap = 1, .categories = std::move(categories)});
    module.add_class({.clsid = kPageId, .prog_id = "TEST.TestPropPage.1", .name = "Test Property Page",
                      .create = {}, .threading_model = "Apartment"});
    return module;
}

class ServerModuleTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("CORVANE_REGISTRY", (dir_ / "registry.ini").c_str(), 1); }
    void TearDown() override { ::unsetenv("CORVANE_REGISTRY"); }
    const char* library() const { return "/opt/corvane/lib/libTest.so"; }

    TempDir dir_;
    Registry registry_{dir_ / "registry.ini"};
};

TEST_F(ServerModuleTest, RegisteringWritesTheTypeLibraryTheClassesAndTheirRecords) {
    const std::string long_text(140, 'x');
    const ServerModule module =
        ControlModule({{kScripting, "Controls that are safely scriptable"}, {kInitializing, long_text}});
    ASSERT_EQ(module.register_server(library()), kRegisterOk);

    const auto type_library = registry_.find_type_library({kLibraryId, 1, 0});
    ASSERT_TRUE(type_library);
    EXPECT_EQ(*type_library, (TypeLibraryEntry{kLibraryId, 1, 0, 1033, "TESTLib", "Test ActiveX Control module",
                                               "Test.hlp", library()}));

    const auto control = registry_.find("TEST.TestCtrl.1");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->library, library());
    EXPECT_EQ(control->threading_model, "Apartment");
    EXPECT_TRUE(control->control);
    EXPECT_TRUE(control->insertable);
    EXPECT_EQ(control->misc_status, 0x20191u);
    EXPECT_EQ(control->toolbox_bitmap, 1);
    EXPECT_EQ(control->type_library, (TypeLibraryRef{kLibraryId, 1, 0}));
    EXPECT_EQ(control->implemented_categories, (std::vector<std::string>{kScripting, kInitializing}));

    // The page: its type name and threading model, no control records.
    const auto page = registry_.find(kPageId);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->name, "Test Property Page");
    EXPECT_EQ(page->threading_model, "Apartment");
    EXPECT_FALSE(page->control);
    EXPECT_FALSE(page->misc_status);
    EXPECT_TRUE(page->type_library.id.empty());

    // Category descriptions for locale 409, the long one cut to 127 characters.
    EXPECT_EQ(registry_.find_category(kScripting)->description("409"), "Controls that are safely scriptable");
    EXPECT_EQ(registry_.find_category(kInitializing)->description("409"), long_text.substr(0, 127));
}

TEST_F(ServerModuleTest, ACategoryThatCannotBeRegisteredIsLeftOutAndChangesNoResult) {
    // A description of two lines cannot be written: that category is not registered and the
    // class is not entered as implementing it; the other one is.
    const ServerModule module =
        ControlModule({{kScripting, "two\nlines"}, {kInitializing, "Controls safely initializable"}});
    EXPECT_EQ(module.register_server(library()), kRegisterOk);
    EXPECT_FALSE(registry_.find_category(kScripting));
    ASSERT_TRUE(registry_.find_category(kInitializing));
    EXPECT_EQ(registry_.find(kControlId)->implemented_categories, std::vector<std::string>{kInitializing});
}

TEST_F(ServerModuleTest, UnregisteringRemovesItsTypeLibraryVersionAndClassesAndKeepsTheRest) {
    const ServerModule module = ControlModule({{kScripting, "Controls that are safely scriptable"}});
    // What others registered: another version of the same type library, another class.
    registry_.register_type_library({kLibraryId, 2, 0, 0, "TESTLib", "newer", "", "/opt/other/libTest2.so"});
    const ClassEntry other{"{00000000-1111-2222-3333-444444444444}", "OTHER.Control.1", "Other",
                           "/opt/other/libother.so", {}};
    registry_.register_class(other);
    ASSERT_EQ(module.register_server(library()), kRegisterOk);

    EXPECT_EQ(module.unregister_server(), kRegisterOk);
    EXPECT_FALSE(registry_.find(kControlId));
    EXPECT_FALSE(registry_.find(kPageId));
    EXPECT_FALSE(registry_.find_type_library({kLibraryId, 1, 0}));
    EXPECT_TRUE(registry_.find_type_library({kLibraryId, 2, 0}));
    EXPECT_EQ(registry_.find(other.clsid), other);
    // The categories stay registered.
    ASSERT_TRUE(registry_.find_category(kScripting));
    EXPECT_EQ(registry_.find_category(kScripting)->description("409"), "Controls that are safely scriptable");
    // Nothing left to remove is no failure.
    EXPECT_EQ(module.unregister_server(), kRegisterOk);
}

TEST_F(ServerModuleTest, ATypeLibraryThatCannotBeWrittenFailsBeforeAnyClass) {
    ServerModule module = ControlModule({});
    module.type_library({.id = "{not-an-id}", .major = 1, .minor = 0, .locale = 0, .name = "X",
                         .help_string = "", .help_file = ""});
    EXPECT_EQ(module.register_server(library()), kRegisterTypeLibFailed);
    EXPECT_TRUE(registry_.classes().empty());
    // A class that cannot be written: the type library is in, the result says the class failed.
    ServerModule bad_class = ControlModule({});
    bad_class.add_class({.clsid = "{00000000-0000-0000-0000-000000000001}", .prog_id = "bad prog id"});
    EXPECT_EQ(bad_class.register_server(library()), kRegisterClassFailed);
    EXPECT_TRUE(registry_.find_type_library({kLibraryId, 1, 0}));
}

// A control library's identity and classes.
struct TestCtrl : DispatchObject {
    TestCtrl() : DispatchObject("_DTest") {}
};
struct TestPage : DispatchObject {
    TestPage() : DispatchObject("_DTestPage") {}
};

constexpr ControlLibraryIdentity::Category kCategories[] = {
    {kScripting, "Controls that are safely scriptable"}};
constexpr ControlLibraryIdentity kLibrary{
    .type_library = {.id = kLibraryId,
                     .major = 2,
                     .minor = 1,
                     .locale = 1033,
                     .name = "TESTLib",
                     .help_string = "Test ActiveX Control module",
                     .help_file = "Test.hlp"},
    .control = {.clsid = kControlId, .prog_id = "TEST.TestCtrl.1", .name = "Test Control"},
    .property_page = {.clsid = kPageId,
                      .prog_id = "TEST.TestPropPage.1",
                      .name = "Test Property Page"},
    .threading_model = "Both",
    .misc_status = 0x20491,
    .toolbox_bitmap = 3,
    .insertable = true,
    .categories = kCategories,
};

TEST_F(ServerModuleTest, AControlLibrarysModuleRegistersWhatItsIdentitySays) {
    const ServerModule module = ControlServerModule<TestCtrl, TestPage>(kLibrary);
    ASSERT_EQ(module.register_server(library()), kRegisterOk);

    EXPECT_EQ(registry_.find_type_library({kLibraryId, 2, 1}),
              (TypeLibraryEntry{kLibraryId, 2, 1, 1033, "TESTLib", "Test ActiveX Control module",
                                "Test.hlp", library()}));

    const auto control = registry_.find("TEST.TestCtrl.1");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->clsid, kControlId);
    EXPECT_EQ(control->name, "Test Control");
    EXPECT_EQ(control->threading_model, "Both");
    EXPECT_TRUE(control->control);
    EXPECT_TRUE(control->insertable);
    EXPECT_EQ(control->misc_status, 0x20491u);
    EXPECT_EQ(control->toolbox_bitmap, 3);
    EXPECT_EQ(control->type_library, (TypeLibraryRef{kLibraryId, 2, 1}));
    EXPECT_EQ(control->implemented_categories, std::vector<std::string>{kScripting});

    // The page: its names and threading model, none of the control's records.
    const auto page = registry_.find("TEST.TestPropPage.1");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->clsid, kPageId);
    EXPECT_EQ(page->name, "Test Property Page");
    EXPECT_EQ(page->threading_model, "Both");
    EXPECT_FALSE(page->control);
    EXPECT_FALSE(page->insertable);
    EXPECT_FALSE(page->misc_status);
    EXPECT_TRUE(page->type_library.id.empty());
    EXPECT_TRUE(page->implemented_categories.empty());
}

TEST_F(ServerModuleTest, AControlLibrarysModuleServesAPageOnlyWhereTheLibraryHasOne) {
    const ServerModule with_page = ControlServerModule<TestCtrl, TestPage>(kLibrary);
    ClassFactory* control = with_page.class_object(kControlId);
    ClassFactory* page = with_page.class_object(kPageId);
    ASSERT_TRUE(control && page);
    EXPECT_TRUE(std::dynamic_pointer_cast<TestCtrl>(control->create_instance()));
    EXPECT_TRUE(std::dynamic_pointer_cast<TestPage>(page->create_instance()));

    // Without a page the library neither serves nor registers one.
    const ServerModule without_page = ControlServerModule<TestCtrl>(kLibrary);
    EXPECT_FALSE(without_page.class_object(kPageId));
    ASSERT_TRUE(without_page.class_object(kControlId));
    ASSERT_EQ(without_page.register_server(library()), kRegisterOk);
    EXPECT_TRUE(registry_.find("TEST.TestCtrl.1"));
    EXPECT_FALSE(registry_.find("TEST.TestPropPage.1"));
}

}  // namespace
}  // namespace automation
