// The modem window fmConfig: the configured modems, one row each. Shown modally.
#pragma once

#include <QDialog>

class QListWidget;

namespace fax { class FaxControl; }

namespace faxdesk {

class ModemWindow : public QDialog {
public:
    ModemWindow(fax::FaxControl& fax, QWidget* owner);
    // Refills the modem list from the control.
    void ShowDeviceInfo();

private:
    fax::FaxControl& fax_;
    QListWidget* lstModems_;
};

// The modem window, loaded hidden when it is not loaded.
ModemWindow& LoadModemWindow(fax::FaxControl& fax, QWidget* owner);

}  // namespace faxdesk
