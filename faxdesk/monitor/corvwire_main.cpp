// corvwire: the fax monitor. `corvwire --script FILE` runs a script headless (see
// script_runner.h); `--snapshot FILE.png` saves the main window once it is shown, then quits.
// The fax control runs on the fax engine of the server folder ($CORVANE_FAX_DIR, else
// $XDG_DATA_HOME/corvane/fax); `--in-memory-fax` gives it the in-memory fax service instead
// (logs and devices in memory, no calls), which the tests that play calls by hand use.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <QTimer>

#include "fax/engine_fax_service.h"
#include "fax/fax_service_provider.h"
#include "main_window.h"
#include "script_runner.h"
#include "settings.h"
#include "ui/application.h"

int main(int argc, char** argv) {
    std::string script, snapshot;
    bool inMemoryFax = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--script" && i + 1 < argc) script = argv[++i];
        else if (a == "--snapshot" && i + 1 < argc) snapshot = argv[++i];
        else if (a == "--in-memory-fax") inMemoryFax = true;
        else {
            std::cerr << "usage: corvwire [--script FILE] [--snapshot FILE.png] [--in-memory-fax]\n";
            return 2;
        }
    }
    const char* windir = std::getenv("windir");
    if (!windir || !*windir) {
        std::cerr << faxdesk::kNoWindirMessage << "\n";
        return 1;
    }
    std::vector<std::string> lines;
    if (!script.empty()) {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "corvwire: cannot read " << script << "\n";
            return 2;
        }
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    if (!inMemoryFax) fax::SetFaxServiceFactory(fax::SharedEngineFaxService);
    std::shared_ptr<fax::FaxService> service;
    try {
        service = fax::DefaultFaxService();
    } catch (const std::exception& e) {
        // The server folder cannot be opened (in use by another engine, not private): nothing
        // of it is touched.
        std::cerr << "corvwire: the fax server cannot be opened: " << e.what() << "\n";
        return 1;
    }
    faxdesk::FrmMain window(service);
    window.show();
    if (!snapshot.empty()) lines.insert(lines.end(), {"snapshot frmMain \"" + snapshot + "\"", "quit"});
    if (!lines.empty()) return faxdesk::RunScript(window, lines);
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}
