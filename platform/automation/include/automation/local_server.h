// Objects served by a program of their own (a "local server"): the registry names the
// program (ClassEntry::program); create_object starts it as "PROGRAM /Automation" with one
// end of a socket pair as descriptor 3 (named by CORVANE_AUTOMATION_FD), and every invoke
// travels over it as a line of text. Each object is a process of its own; the process ends
// when the object is let go. Events and object-valued arguments do not travel.
//
// In the program:
//   if (automation::LocalServer::started_for_automation(argc, argv)) {
//       automation::LocalServer server(document, automation::LocalServer::automation_fd(),
//                                      [] { QCoreApplication::quit(); });
//       return app.exec();
//   }
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "automation/dispatch.h"
#include "automation/registry.h"

class QSocketNotifier;

namespace automation {

// Error 462 is what a caller sees when the server's process has gone away.
inline constexpr int32_t kServerUnavailable = 462;

class LocalServer {
public:
    // True when the command line holds /Automation or /Embedding (or with "-").
    static bool started_for_automation(int argc, char** argv);
    // The descriptor named by CORVANE_AUTOMATION_FD, or -1.
    static int automation_fd();

    // Serves `object` on `fd` from the running Qt event loop; `released` runs once the client
    // lets go (or goes away). Needs a QCoreApplication.
    LocalServer(std::shared_ptr<Dispatch> object, int fd, std::function<void()> released);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

private:
    void read_requests();
    void answer(const std::string& request);

    std::shared_ptr<Dispatch> object_;
    int fd_;
    std::function<void()> released_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::string pending_;
    bool busy_ = false;
};

// Starts the class's program and returns the object it serves; Error 429 when the program
// cannot be started or does not answer. Used by create_object.
std::shared_ptr<Dispatch> start_local_server(const ClassEntry& entry);

}  // namespace automation
