// The modem form fmConfig: the fax server's modems, one row each, and the selected modem's send
// and receive permission, queue, init and reset strings and class; a modem added on a port or
// the selected one removed; the automatic configuration. Every setting is read from and written
// to the fax control at once; the form keeps nothing of its own. Shown modally; closing it
// unloads it.
#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "modem_members.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace fax { class FaxControl; }

namespace faxdesk {

class FormTimer;

class ModemWindow : public QDialog {
public:
    ModemWindow(fax::FaxControl& fax, QWidget* owner);

    // Rebuilds the list from the fax control and selects row 0.
    void ShowDeviceInfo();

    FormTimer& Timer1() { return *timer1_; }
    // The selected row, -1 for none (and while the rows wait for their refresh after a removal).
    int SelectedRow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ModemStringField;
    void BuildControls();
    void SelectRow(int i);
    void OnRowChosen();
    void OnPermissionClick(QCheckBox* box, bool send);
    void OnQueueChange();
    void OnModemStringChange(const ModemStringField& field);
    void OnClassClick();
    void OnPortFocus();
    void OnAddRemove();
    void OnTimer1();
    void Message(const char* text);
    // Runs a handler; a failure shows its text once, in the outermost handler when one handler's
    // change runs another.
    void Guarded(const std::function<void()>& handler);

    ModemMembers fax_;
    QListWidget* lbDevices_ = nullptr;
    QLabel* label3_ = nullptr;
    QCheckBox* chSend_ = nullptr;
    QCheckBox* chReceive_ = nullptr;
    QLineEdit* tbQueue_ = nullptr;
    QLineEdit* tbPort_ = nullptr;
    QLineEdit* tbInit_ = nullptr;
    QLineEdit* tbReset_ = nullptr;
    QComboBox* cbClass_ = nullptr;
    QPushButton* cbAddRemove_ = nullptr;
    QPushButton* cbConfig_ = nullptr;
    FormTimer* timer1_ = nullptr;
    bool updating_ = false;
    // A modem was removed and the rows still show it: nothing acts on them until they are rebuilt.
    bool rows_stale_ = false;
    int handler_depth_ = 0;
    std::string pending_error_;
};

// The modem form, loaded hidden when it is not loaded.
ModemWindow& LoadModemWindow(fax::FaxControl& fax, QWidget* owner);

}  // namespace faxdesk
