// corvfax-view FILES [--page N] [--snapshot FILE.png]: shows the pages of a "+"-joined list of
// fax files; with --snapshot it saves what the window shows as PNG and ends.
#include "fax_viewer_window.h"

#include <QPixmap>

#include <cstdio>

#include "ui/application.h"

int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    QString files, snapshot;
    int page = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--snapshot") && i + 1 < args.size()) {
            snapshot = args[++i];
        } else if (args[i] == QLatin1String("--page") && i + 1 < args.size()) {
            page = args[++i].toInt();
        } else if (files.isEmpty()) {
            files = args[i];
        } else {
            // File names with blanks arrive split when the caller did not quote them.
            files += QLatin1Char(' ') + args[i];
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: corvfax-view FILE[+FILE...] [--page N] [--snapshot FILE.png]\n");
        return 2;
    }
    FaxViewerWindow window(files);
    window.show_page(page - 1);
    window.show();
    if (!snapshot.isEmpty()) {
        app.processEvents();
        if (!window.grab().save(snapshot, "PNG")) {
            std::fprintf(stderr, "corvfax-view: cannot write %s\n", snapshot.toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }
    return app.exec();
}
