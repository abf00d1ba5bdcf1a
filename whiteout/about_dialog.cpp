/*
 * Builds the about box in code. It sets a fixed font, then places an icon, two text lines and a
 * default OK button at dialog-unit positions, which are turned into pixels through that font.
 */
#include "about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "artwork.h"
#include "ui/dialog_units.h"
#include "ui/drawing_tools.h"
#include "ui/qt_bridge.h"

namespace cvnwhite {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutDialog");
  setWindowTitle(kCaption);
  const ui::Font font = ui::Font::FromPoints("MS Sans Serif", 8);
  setFont(ui::ToQFont(font));
  // Laid out in dialog units of its font.
  const ui::DialogUnits units(font);
  // Turns a dialog-unit point into a pixel position by mapping a zero-size rectangle and taking
  // its top-left corner.
  const auto place = [&units](int x, int y) { return ui::ToQRect(units.Map(x, y, 0, 0)).topLeft(); };
  // The size is fixed, so the dialog cannot be resized.
  setFixedSize(ui::ToQRect(units.Map(0, 0, 235, 55)).size());

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon());
  icon->move(place(11, 17));

  auto* version = new QLabel(kVersionLine, this);
  version->setObjectName("VersionLine");
  version->move(place(40, 10));
  auto* second = new QLabel(kSecondLine, this);
  second->setObjectName("SecondLine");
  second->move(place(40, 25));

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OK");
  ok->setDefault(true);
  ok->setGeometry(ui::ToQRect(units.Map(178, 7, 50, 14)));
  // Clicking OK accepts and closes the dialog; as the default button it also answers the Enter
  // key.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace cvnwhite
