// Objects served by a program: each is a process of its own, started through the registry.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <fstream>

#include "automation/class_loader.h"
#include "automation/embedding_channel.h"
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

// A server program of a few shell lines on descriptor 3: it reads each request and writes the
// next of its answers (the first, to "typeinfo", of several lines).
std::filesystem::path write_server(const TempDir& dir, const std::string& name, const std::vector<std::string>& answers) {
    const std::filesystem::path path = dir / name;
    std::ofstream script(path);
    script << "#!/bin/sh\nexec 0<&3 1>&3\n";
    for (const std::string& answer : answers) script << "read -r request\nprintf '%s\\n' '" << answer << "'\n";
    script << "read -r request\n";
    script.close();
    ::chmod(path.c_str(), 0755);
    return path;
}

// An answer the caller cannot read raises 462, as a server gone away does, never an exception
// of another kind that callers catching automation errors would miss; the next answer reads.
TEST_F(LocalServerTest, AnAnswerThatIsNoAnswerRaises462) {
    const std::vector<std::string> no_answers = {"", "ok \"unterminated", "ok nope", "error x \"t\" \"s\"", "ok 1 2"};
    std::vector<std::string> answers = {"interface \"_DScripted\" \"\"\nmember 1 1 4 0 \"Value\" \"\" 0\nend"};
    answers.insert(answers.end(), no_answers.begin(), no_answers.end());
    answers.push_back("ok 5");
    registry_.register_class({"{D6D3AFA7-0000-43E3-BD6A-000000000003}", "Corvane.Scripted.1", "", {},
                              write_server(dir_, "scripted", answers)});
    auto object = create_object(registry_, "Corvane.Scripted.1");
    for (const std::string& answer : no_answers) {
        try {
            object->get("Value");
            ADD_FAILURE() << "read: " << answer;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kServerUnavailable) << answer;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "another exception for " << answer << ": " << e.what();
        }
    }
    EXPECT_EQ(object->get("Value"), Variant(5));
}

// Type information whose member kind, type, flags or parameter count is no such value is no
// type information: the object is not made (429), rather than made with members of kinds and
// types that do not exist (a type of 300 was kept as 44, flags of -1 did not read back).
TEST_F(LocalServerTest, TypeInformationWithNumbersThatAreNoKindOrTypeIsRefused) {
    const char* members[] = {
        "member 7 1 4 0 \"Value\" \"\" 0",
        "member 1 1 300 0 \"Value\" \"\" 0",
        "member 0 1 4 0 \"Go\" \"\" 1 12 0 \"p\"",
        "member 1 1 4 -1 \"Value\" \"\" 0",
        "member 0 1 4 0 \"Go\" \"\" -1",
    };
    int n = 0;
    for (const char* member : members) {
        const std::string prog_id = "Corvane.BadType" + std::to_string(++n) + ".1";
        registry_.register_class({"{D6D3AFA7-0000-43E3-BD6A-00000000001" + std::to_string(n) + "}", prog_id, "", {},
                                  write_server(dir_, "bad" + std::to_string(n),
                                               {"interface \"_DBad\" \"\"\n" + std::string(member) + "\nend"})});
        try {
            create_object(registry_, prog_id);
            ADD_FAILURE() << "made with " << member;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 429) << member;
        }
    }
}

// A program started for automation takes its wires (descriptors named by CORVANE_AUTOMATION_FD
// and CORVANE_EMBEDDING_FD) only when they are local stream sockets of a process of its own user.
TEST(AutomationWire, IsTakenOnlyFromASocketOfAProcessOfThisUser) {
    struct Wire {
        const char* variable;
        int (*descriptor)();
    } const wires[] = {{"CORVANE_AUTOMATION_FD", &LocalServer::automation_fd},
                       {"CORVANE_EMBEDDING_FD", &EmbeddingChannel::embedding_fd}};
    int pair[2], pipe_ends[2], datagrams[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, datagrams), 0);
    const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    for (const Wire& wire : wires) {
        SCOPED_TRACE(wire.variable);
        const struct {
            std::string value;
            int descriptor;
        } cases[] = {
            {std::to_string(pair[1]), pair[1]}, {std::to_string(pipe_ends[0]), -1}, {std::to_string(file), -1},
            {std::to_string(datagrams[0]), -1}, {"999999", -1}, {"3x", -1}, {"", -1},
        };
        for (const auto& c : cases) {
            ::setenv(wire.variable, c.value.c_str(), 1);
            EXPECT_EQ(wire.descriptor(), c.descriptor) << c.value;
        }
        ::unsetenv(wire.variable);
        EXPECT_EQ(wire.descriptor(), -1);
    }
    if (::geteuid() == 0) {
        // A socket pair made by root, handed to a process that then runs as another user.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("CORVANE_AUTOMATION_FD", std::to_string(pair[1]).c_str(), 1);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            int own[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM, 0, own) != 0) ::_exit(2);
            const bool root_wire_refused = LocalServer::automation_fd() == -1;
            ::setenv("CORVANE_AUTOMATION_FD", std::to_string(own[1]).c_str(), 1);
            const bool own_wire_taken = LocalServer::automation_fd() == own[1];
            ::_exit(root_wire_refused && own_wire_taken ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the wire of another user was taken, or its own was not";
    }
    for (const int fd : {pair[0], pair[1], pipe_ends[0], pipe_ends[1], datagrams[0], datagrams[1], file}) ::close(fd);
}

}  // namespace
}  // namespace automation
