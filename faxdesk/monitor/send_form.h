// The send form FRMSEND2 ("Fax Send Form"): recipient, note, files, cover page, send date and
// time, sender details, banner, resolution and an optional queue or port. Send hands it all to
// the main window's fax control and closes the form; every close writes [Config] of
// "wrbench.ini". It is modeless and exists at most once.
#pragma once

#include <functional>
#include <string>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class QTimer;

namespace fax { class FaxControl; }

namespace faxdesk {

class SendForm : public QWidget {
public:
    SendForm(fax::FaxControl& faxMan1, QWidget* owner);

    QLineEdit* tbDate;
    QLineEdit* tbTime;
    QLineEdit* tbTo;
    QLineEdit* tbCompany;
    QLineEdit* tbFaxNumber;
    QTextEdit* tbNote;
    QListWidget* lbFiles;
    QPushButton* cbFiles;
    QPushButton* cbDelFiles;
    QPushButton* Command1;
    QLineEdit* tbBanner;
    QCheckBox* chHiRes;
    QCheckBox* chbCoverPage;
    QLineEdit* tbCover;
    QComboBox* cmbQueue;
    QComboBox* cmbPort;
    QLineEdit* tbFrom;
    QLineEdit* tbSendCompany;
    QLineEdit* tbSendVoiceNumber;
    QLineEdit* tbSendFaxNumber;
    QPushButton* cbSend;
    QPushButton* cbCancel;
    QTimer* Timer1;

    // The send steps (cbSend).
    void Send();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFields();
    void Load();
    void AddFile();
    void DeleteFile();
    void ClearFiles();
    void CoverPageClicked();
    void CoverPageOff();
    void QueueChosen();
    void PortChosen();
    void ShowClock();
    void CloseSteps();
    void ShowCover(const std::string& path);
    std::string ListText() const;  // the entries of lbFiles joined by "+"
    // A handler without error handling of its own: a failure shows its text once.
    void Guarded(const std::function<void()>& handler);

    fax::FaxControl& fax_;
    bool closed_ = false;
};

// The entry of the box that is chosen: -1 when a typed text stands in it instead.
int ListIndex(const QComboBox& box);

// The send form, loaded (hidden) when it is not loaded.
SendForm& LoadSendForm(fax::FaxControl& faxMan1, QWidget* owner);

}  // namespace faxdesk
