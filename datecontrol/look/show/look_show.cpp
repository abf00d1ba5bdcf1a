// Writes pictures of the drop button in each look and state, and of the about box, into a
// folder: look_show FOLDER (default: the current folder). Runs headless.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>

#include "button_scene.h"
#include "date_about_dlg.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace {

// Fields are name, theme mode, ForceXPStyle, flat, combo; the name becomes part of each file name.
const look_scene::Look kLooks[] = {
    {"themed", ui::ThemeMode::Themed, false, false, false},
    {"themed-combo", ui::ThemeMode::Themed, false, false, true},
    {"classic", ui::ThemeMode::Unthemed, false, false, false},
    {"classic-combo", ui::ThemeMode::Unthemed, false, false, true},
    {"classic-flat", ui::ThemeMode::Unthemed, false, true, false},
    {"unthemed-forcexp", ui::ThemeMode::Unthemed, true, false, false},
    {"none", ui::ThemeMode::None, false, false, false},
    {"none-forcexp", ui::ThemeMode::None, true, false, false},
};
const look_scene::State kStates[] = {look_scene::State::Normal, look_scene::State::Hot, look_scene::State::Pressed,
                                     look_scene::State::Disabled};

// FastTransformation keeps each pixel a hard-edged 4 x 4 block; each written path goes to stdout
// and a failure goes to stderr.
bool Save(const QImage& image, const QString& path) {
  // Four times larger, so that single pixels can be seen.
  const QImage big = image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (!big.save(path)) {
    std::fprintf(stderr, "look_show: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object is made; a platform the caller has already set is left
  // alone.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Application app(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "look_show: cannot make the folder %s\n", qPrintable(folder.path()));
    return 1;
  }
  bool ok = true;
  for (const auto& look : kLooks) {
    for (auto state : kStates) {
      // A fresh scene for each pair, so that the pointer, press and enabled state of one picture
      // never reach the next.
      look_scene::ButtonScene scene(look);
      scene.Enter(state);
      // &= keeps going after a failed write; any failure makes the exit code 1.
      ok &= Save(scene.HostShot(),
                 folder.filePath(QStringLiteral("button-%1-%2.png").arg(look.name, look_scene::StateName(state))));
    }
  }
  // The about box as it opens, without waiting for anyone.
  ui::ScriptedDialogService answers;
  // Installed before the box is made, so the box goes through the scripted service rather than
  // waiting for a user.
  ui::ScopedDialogService scope(answers);
  CDateAboutDlg about(nullptr);
  if (about.OpenForScript(nullptr)) {
    about.show();
    QApplication::processEvents();
    const QImage shot = about.grab().toImage();
    // Unlike the button pictures, the about box is saved at its own size.
    if (!shot.save(folder.filePath(QStringLiteral("about.png")))) ok = false;
    else std::printf("%s\n", qPrintable(folder.filePath(QStringLiteral("about.png"))));
    about.CloseAfterScript();
  } else {
    ok = false;
  }
  return ok ? 0 : 1;
}
