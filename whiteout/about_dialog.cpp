#include "about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "artwork.h"
#include "ui/drawing_tools.h"
#include "ui/qt_bridge.h"

namespace cvnwhite {

namespace {
// Dialog units of an 8-point "MS Sans Serif" dialog: 4 across and 8 down make 6 x 13 pixels.
constexpr int DluX(int x) { return x * 6 / 4; }
constexpr int DluY(int y) { return y * 13 / 8; }
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutDialog");
  setWindowTitle(kCaption);
  setFont(ui::ToQFont(ui::Font::FromPoints("MS Sans Serif", 8)));
  setFixedSize(DluX(235), DluY(55));

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon());
  icon->move(DluX(11), DluY(17));

  auto* version = new QLabel(kVersionLine, this);
  version->setObjectName("VersionLine");
  version->move(DluX(40), DluY(10));
  auto* second = new QLabel(kSecondLine, this);
  second->setObjectName("SecondLine");
  second->move(DluX(40), DluY(25));

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OK");
  ok->setDefault(true);
  ok->setGeometry(DluX(178), DluY(7), DluX(50), DluY(14));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace cvnwhite
