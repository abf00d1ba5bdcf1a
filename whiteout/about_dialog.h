// The about box: the program's icon, its name and version, and an OK button.
#pragma once

#include <QDialog>

namespace cvnwhite {

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  static constexpr const char* kCaption = "About cvnwhite";
  static constexpr const char* kVersionLine = "cvnwhite Version 1.0";
  static constexpr const char* kSecondLine = "Whiteout editor for Corvane pages";
};

}  // namespace cvnwhite
