// The about box frmAbout.
#pragma once

#include <QDialog>

namespace faxdesk {

class AboutBox : public QDialog {
public:
    explicit AboutBox(QWidget* owner);
};

}  // namespace faxdesk
