// corvhost: a control container. It creates a control by ProgID through the class registry,
// shows it in a window and drives it with commands from a script file or standard input.
//
//   corvhost [--registry FILE] --register LIB.so | --unregister LIB.so
//   corvhost [--registry FILE] --describe PROGID
//   corvhost [--registry FILE] [SCRIPT | -]
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <QEventLoop>
#include <QSocketNotifier>

#include "automation/class_loader.h"
#include "automation/error.h"
#include "automation/literal.h"
#include "automation/registry.h"
#include "automation/server_module.h"
#include "control_host.h"
#include "describe.h"
#include "output.h"
#include "ui/application.h"

namespace {

// Goes to standard output for --help, and to standard error with exit status 2 for any argument
// that does not fit.
constexpr const char* kUsage =
    "usage: corvhost [--registry FILE] --register LIB | --unregister LIB\n"
    "       corvhost [--registry FILE] --describe PROGID\n"
    "       corvhost [--registry FILE] [SCRIPT | -]   (commands from standard input without SCRIPT)\n";

// The cast to unsigned shows a negative code in two's complement, so -1 prints as 0xFFFFFFFF.
std::string hex(int32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

// Exit status 0 only when the library call returns kRegisterOk; any other code is printed in hex
// and any exception by its message, both giving 1.
int register_action(const std::string& library, bool unregister) {
    try {
        const int32_t result = unregister ? automation::unregister_library(library)
                                          : automation::register_library(library);
        if (result == automation::kRegisterOk) return 0;
        std::cerr << "corvhost: " << (unregister ? "unregistering " : "registering ") << library
                  << " failed with " << hex(result) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "corvhost: " << e.what() << "\n";
    }
    return 1;
}

int describe_action(const std::string& prog_id) {
    try {
        const automation::Registry registry;
        const auto entry = registry.find(prog_id);
        // The object is created even when the lookup found no entry, so the interface is still
        // described; only the class lines need the entry.
        auto object = automation::create_object(registry, prog_id);
        if (entry) {
            for (const std::string& line : corvhost::describe_class(registry, *entry, *object))
                corvhost::print_line(line);
        }
        for (const std::string& line : corvhost::describe_interface(object->type_info()))
            corvhost::print_line(line);
        return 0;
    } catch (const automation::Error& e) {
        std::cerr << "corvhost: error " << e.number() << ": " << e.description() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "corvhost: " << e.what() << "\n";
    }
    return 1;
}

int run_script(corvhost::ControlHost& host, const std::string& path) {
    std::ifstream script(path);
    if (!script) {
        std::cerr << "corvhost: cannot read the script " << path << "\n";
        // Status 2 for an unreadable script; errors in the script's own lines are counted by the
        // host instead.
        return 2;
    }
    std::string line;
    // Lines are numbered from 1 for error reports, and reading stops as soon as a command makes
    // the host quit.
    for (int number = 1; !host.quitting() && std::getline(script, line); ++number)
        host.run_line(line, number);
    return 0;
}

// Commands from standard input, one a line, while the window keeps running between them.
int run_standard_input(corvhost::ControlHost& host) {
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QEventLoop loop;
    std::string pending;
    int number = 0;
    bool busy = false;
    const auto read_some = [&] {
        if (busy) return;  // a command that waits runs the event loop: no second command then
        busy = true;
        // The notifier stays off while lines run, so input arriving meanwhile is not signalled
        // until this batch is done.
        notifier.setEnabled(false);
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // A read of 0 (end of input) and of -1 (an error) both end the session.
        const bool end = n <= 0;
        if (!end) pending.append(chunk, static_cast<size_t>(n));
        for (size_t newline; !host.quitting() && (newline = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            host.run_line(line, ++number);
        }
        if (end && !host.quitting() && !pending.empty()) host.run_line(pending, ++number);
        busy = false;
        // Quitting or end of input stops the loop, otherwise reading resumes; lines still pending
        // when the host quits never run.
        if (end || host.quitting()) loop.quit();
        else notifier.setEnabled(true);
    };
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, read_some);
    loop.exec();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display the window is drawn offscreen, so scripts run anywhere.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::Application app(argc, argv);

    // Arguments act in order: --registry changes the environment only for what follows it, and
    // --register, --unregister and --describe return at once, ignoring later arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string script;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option given last without its value fails has_value and, starting with --, ends in
        // the usage error.
        const bool has_value = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--registry" && has_value) {
            ::setenv("CORVANE_REGISTRY", args[++i].c_str(), 1);
        } else if ((a == "--register" || a == "--unregister") && has_value) {
            return register_action(args[++i], a == "--unregister");
        } else if (a == "--describe" && has_value) {
            return describe_action(args[++i]);
        } else if (script.empty() && (a == "-" || a.rfind("--", 0) != 0)) {
            script = a;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }

    corvhost::ControlHost host;
    const int status = script.empty() || script == "-" ? run_standard_input(host) : run_script(host, script);
    // The control is released whichever way the commands ended.
    host.release();
    if (status != 0) return status;
    // A failure to read the script keeps its own status; otherwise any script error gives 1.
    return host.script_errors() > 0 ? 1 : 0;
}
