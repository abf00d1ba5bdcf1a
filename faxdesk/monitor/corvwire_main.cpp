// corvwire: the fax monitor. `corvwire --script FILE` runs a script headless (see
// script_runner.h); `--snapshot FILE.png` saves the main window once it is shown, then quits.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <QApplication>
#include <QTimer>

#include "fax/fax_service_provider.h"
#include "main_window.h"
#include "script_runner.h"
#include "settings.h"

int main(int argc, char** argv) {
    std::string script, snapshot;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--script" && i + 1 < argc) script = argv[++i];
        else if (a == "--snapshot" && i + 1 < argc) snapshot = argv[++i];
        else {
            std::cerr << "usage: corvwire [--script FILE] [--snapshot FILE.png]\n";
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
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    faxdesk::FrmMain window(fax::DefaultFaxService());
    window.show();
    if (!snapshot.empty()) lines.insert(lines.end(), {"snapshot frmMain \"" + snapshot + "\"", "quit"});
    if (!lines.empty()) return faxdesk::RunScript(window, lines);
    app.setQuitOnLastWindowClosed(true);
    return app.exec();
}
