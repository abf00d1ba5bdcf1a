// The progress window frmSendStatus: the state of the fax call in progress, with a cancel button.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace fax { class FaxControl; }

namespace faxdesk {

class ProgressWindow : public QWidget {
public:
    ProgressWindow(fax::FaxControl& fax, QWidget* owner);
    // Fills the value labels from the control's progress of `device`.
    void ShowStatusOf(int device);
    QLabel* Value(const char* name) const;

private:
    fax::FaxControl& fax_;
    QPushButton* cmdCancel_ = nullptr;
};

// The progress window, loaded hidden when it is not loaded.
ProgressWindow& LoadProgressWindow(fax::FaxControl& fax, QWidget* owner);

}  // namespace faxdesk
