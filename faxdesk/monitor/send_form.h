// The send form FRMSEND2: the recipient fields, the note and the list of files to send. It is
// modeless and exists at most once.
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextEdit;

namespace faxdesk {

class SendForm : public QWidget {
public:
    explicit SendForm(QWidget* owner);
    QLineEdit* tbTo;
    QLineEdit* tbCompany;
    QLineEdit* tbFaxNumber;
    QTextEdit* tbNote;
    QListWidget* lbFiles;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The send form, loaded (hidden) when it is not loaded.
SendForm& LoadSendForm(QWidget* owner);

}  // namespace faxdesk
