// cvnwhite: the whiteout editor. One page path as its argument (or none, or a flag of the
// framework's); --script FILE and --snapshot FILE.png drive a run without a person.
#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "cvnwhite_app.h"
#include "logged_dialogs.h"
#include "print_dialogs.h"
#include "session_script.h"
#include "ui/application.h"

int main(int argc, char** argv) {
  ui::Application qt_app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName("cvnwhite");
  QApplication::setQuitOnLastWindowClosed(false);  // the program ends when its document closes

  std::vector<std::string> args;
  std::string script_path;
  std::string snapshot_path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--script" || arg == "--snapshot") && i + 1 < argc) {
      (arg == "--script" ? script_path : snapshot_path) = argv[++i];
    } else {
      args.push_back(arg);
    }
  }
  const bool scripted = !script_path.empty() || !snapshot_path.empty();
  const bool headless = scripted || QGuiApplication::platformName() == QLatin1String("offscreen");

  // Without a person no dialog may wait: questions get their default answers and are logged.
  cvnwhite::LoggedDialogService dialogs(scripted ? std::cout : std::cerr);
  cvnwhite::ScriptedPrintDialogService printing;
  if (headless) {
    ui::SetDialogService(&dialogs);
    cvnwhite::SetPrintDialogService(&printing);
  }

  int rc = 0;
  {
    cvnwhite::CCvnwhiteApp app;
    app.SetQuitOnClose(true);
    if (!app.InitInstance(args)) {
      rc = app.exit_code();
    } else {
      cvnwhite::SessionScript script(app, dialogs, printing, std::cout);
      if (!script_path.empty() && !script.Load(script_path)) {
        std::cerr << "cvnwhite: " << script.error() << "\n";
        rc = 2;
      } else {
        if (!snapshot_path.empty()) script.AddLine("snapshot " + snapshot_path);
        if (scripted) script.RunFromEventLoop();
        rc = qt_app.exec();
      }
    }
  }
  ui::SetDialogService(nullptr);
  cvnwhite::SetPrintDialogService(nullptr);
  return rc;
}
