// A program that serves one automation object of its own, the way a document program does
// when it is started with /Automation.
#include <unistd.h>

#include <QCoreApplication>

#include "automation/dispatch_object.h"
#include "automation/error.h"
#include "automation/local_server.h"

namespace {

class TestDocument : public automation::DispatchObject {
public:
    TestDocument() : DispatchObject("_DTestDocument") {
        auto& m = members();
        // OpenPicture only stores the path and returns 0; the Path property reads it back.
        m.method(1, "OpenPicture", {"path"}, [this](std::string path) {
            path_ = std::move(path);
            return 0;
        });
        m.property(2, "Path", [this] { return path_; });
        // Pid gives the id of the serving process, so a caller can see which process answers.
        m.property(3, "Pid", [] { return static_cast<int32_t>(::getpid()); });
        m.add_method(4, "Twice", automation::VarType::Void, {{"number", automation::VarType::I4, true}},
                     [](std::span<automation::Variant> args) {
                         args[0].set_referenced(automation::Variant(args[0].to_i4() * 2));
                         return automation::Variant();
                     });
        m.method(5, "Fail", {}, [] { throw automation::Error(1002, "bad page", "Corvane.TestDocument.1"); });
        // _exit ends the process at once with the given code, without running destructors or
        // returning to the event loop.
        m.method(6, "Exit", {"code"}, [](int32_t code) { ::_exit(code); });
    }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A program not started for automation exits with 2 and serves nothing.
    if (!automation::LocalServer::started_for_automation(argc, argv)) return 2;
    // The server answers calls for one TestDocument over the automation descriptor. Its callback
    // quits the event loop, so main returns the result of app.exec().
    automation::LocalServer server(std::make_shared<TestDocument>(), automation::LocalServer::automation_fd(),
                                   [] { QCoreApplication::quit(); });
    return app.exec();
}
