// Objects served by a program: each is a process of its own, started through the registry.
#include <signal.h>

#include <gtest/gtest.h>

#include "automation/class_loader.h"
#include "automation/error.h"
#include "automation/local_server.h"
#include "temp_dir.h"

namespace automation {
namespace {

class LocalServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry_.register_class({"{D6D3AFA7-0000-43E3-BD6A-7FC27C6A9AC5}", "Corvane.TestDocument.1",
                                  "Test Document", {}, CORV_TEST_SERVER_PROGRAM});
    }
    TempDir dir_;
    Registry registry_{dir_ / "registry.ini"};
};

TEST_F(LocalServerTest, EachObjectIsAProcessThatEndsWhenLetGo) {
    auto first = create_object(registry_, "Corvane.TestDocument.1");
    auto second = create_object(registry_, "Corvane.TestDocument.1");
    const pid_t pid = first->get("Pid").to_i4();
    EXPECT_NE(pid, ::getpid());
    EXPECT_NE(pid, second->get("Pid").to_i4());

    EXPECT_EQ(first->type_info().name(), "_DTestDocument");
    EXPECT_EQ(first->call("OpenPicture", {Variant("/pages/page 1 \"a\".jpg")}), Variant(0));
    EXPECT_EQ(first->get("path"), Variant("/pages/page 1 \"a\".jpg"));
    EXPECT_EQ(second->get("Path"), Variant(""));

    // Out arguments and errors travel back; checks run in the server.
    Variant number(21);
    std::vector<Variant> args{Variant::ref(number)};
    first->invoke(first->id_of_name("Twice"), InvokeKind::Method, args);
    EXPECT_EQ(number, Variant(42));
    try {
        first->call("Fail");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 1002);
        EXPECT_EQ(e.description(), "bad page");
        EXPECT_EQ(e.source(), "Corvane.TestDocument.1");
    }
    try {
        first->put("Path", Variant("x"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 383);
    }

    first.reset();
    EXPECT_EQ(::kill(pid, 0), -1) << "the server process is gone";
}

TEST_F(LocalServerTest, AServerThatDiesRaises462AndOneThatCannotStart429) {
    auto document = create_object(registry_, "Corvane.TestDocument.1");
    EXPECT_THROW(document->call("Exit", {Variant(3)}), Error);
    try {
        document->get("Path");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kServerUnavailable);
    }

    registry_.register_class({"{D6D3AFA7-0000-43E3-BD6A-000000000001}", "Corvane.NoProgram.1", "", {},
                              dir_ / "no-such-program"});
    registry_.register_class({"{D6D3AFA7-0000-43E3-BD6A-000000000002}", "Corvane.NotAServer.1", "", {},
                              "/bin/true"});
    for (const char* name : {"Corvane.NoProgram.1", "Corvane.NotAServer.1"}) {
        try {
            create_object(registry_, name);
            FAIL() << name;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 429) << name << ": " << e.description();
        }
    }
}

}  // namespace
}  // namespace automation
