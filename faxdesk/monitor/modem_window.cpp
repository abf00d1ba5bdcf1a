/*
 * Implements the modem configuration dialog over the fax control's device members. ShowDeviceInfo
 * rebuilds the list from the control and selects the first row. OnRowChosen then fills the check
 * boxes, fields and class box from the selected modem. Each edit handler writes its value back
 * through the control and rebuilds or reselects the row. The updating_ flag keeps the handlers
 * quiet while the window fills its own controls, and rows_stale_ covers the span between a removal
 * and the Timer1 refresh. Every handler runs inside Guarded, which holds back an error's text
 * until the outermost handler returns.
 */
#include "modem_window.h"

#include <optional>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "fax/fax_control.h"
#include "form_timer.h"
#include "forms.h"
#include "main_window.h"
#include "modem_rows.h"
#include "settings.h"
#include "ui/dialogs.h"

namespace faxdesk {

namespace {

// Sets a flag for a scope and gives it back its value afterwards, also when the scope throws.
class FlagScope {
public:
    // The old value is restored rather than false, so a nested scope leaves the flag set for the
    // scope around it.
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// What the init and reset fields share: their messages, the member they write, and whether the
// list is rebuilt before the row is selected again.
struct ModemWindow::ModemStringField {
    QLineEdit* field;
    // The message shown when the trimmed text is shorter than two characters; the field is then
    // set to AT.
    const char* minimal;
    // The message shown when a text of two or more characters does not begin with AT.
    const char* mustStart;
    // The setter an accepted text goes through: SetDeviceInit for the init field, SetDeviceReset
    // for the reset field.
    void (ModemMembers::*write)(int, const std::string&);
    // True for the reset field, whose write is followed by a full rebuild that refills every field
    // from the modem; the init field only reselects its row.
    bool rebuild;
};

ModemWindow::ModemWindow(fax::FaxControl& fax, QWidget* owner) : QDialog(owner), fax_(fax) {
    // fmConfig is the name LoadModemWindow and the script commands look the form up by.
    setObjectName("fmConfig");
    setWindowTitle("KVD Corvane Fax Monitor:  Configure Modems");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Px(7110), Px(3990));
    QFont font("MS Sans Serif");
    font.setPointSizeF(8.25);
    setFont(font);
    BuildControls();
    // The first fill runs inside Guarded, so a failing control shows a message instead of ending
    // construction with an exception.
    Guarded([this] { ShowDeviceInfo(); });
}

void ModemWindow::BuildControls() {
    // The list comes first in the tab order, so that the port field does not take the focus (and
    // the selection away) when the form opens.
    lbDevices_ = new QListWidget(this);
    lbDevices_->setObjectName("lbDevices");
    lbDevices_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbDevices_->setGeometry(TwipsRect(120, 375, 6870, 1620));
    label3_ = new QLabel(Q(ModemColumnTitles()), this);
    label3_->setObjectName("Label3");
    label3_->setGeometry(TwipsRect(120, 120, 6870, 255));

    chSend_ = new QCheckBox("&Send", this);
    chSend_->setObjectName("chSend");
    chSend_->setGeometry(TwipsRect(120, 2115, 1095, 255));
    chReceive_ = new QCheckBox("&Receive", this);
    chReceive_->setObjectName("chReceive");
    chReceive_->setGeometry(TwipsRect(1320, 2115, 1215, 255));

    auto field = [this](const char* name, const char* caption, int left, int width, const char* text) {
        auto* label = new QLabel(caption, this);
        // The label's name is the field's name with its first two characters replaced by lbl:
        // tbQueue gives lblQueue.
        label->setObjectName(QString("lbl") + (name + 2));
        label->setGeometry(TwipsRect(left, 2475, width, 255));
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        edit->setGeometry(TwipsRect(left, 2730, width, 315));
        return edit;
    };
    tbQueue_ = field("tbQueue", "Queue", 120, 855, "0");
    tbPort_ = field("tbPort", "Port", 1095, 855, "0");
    auto* classLabel = new QLabel("Class", this);
    classLabel->setObjectName("lblClass");
    classLabel->setGeometry(TwipsRect(2070, 2475, 1095, 255));
    cbClass_ = new QComboBox(this);
    cbClass_->setObjectName("cbClass");
    cbClass_->setGeometry(TwipsRect(2070, 2730, 1095, 315));
    tbInit_ = field("tbInit", "Init String", 3285, 1785, "");
    tbReset_ = field("tbReset", "Reset String", 5205, 1785, "");

    cbAddRemove_ = new QPushButton("Add/Remove &Device", this);
    cbAddRemove_->setObjectName("cbAddRemove");
    cbAddRemove_->setGeometry(TwipsRect(2535, 3315, 2175, 495));
    cbConfig_ = new QPushButton("&Auto Configure Devices", this);
    cbConfig_->setObjectName("cbConfig");
    cbConfig_->setGeometry(TwipsRect(4815, 3315, 2175, 495));
    // Enter in a field presses no button.
    cbAddRemove_->setAutoDefault(false);
    cbConfig_->setAutoDefault(false);

    // Timer1 is switched on by OnAddRemove after a removal and off again by OnTimer1 once the list
    // is rebuilt.
    timer1_ = new FormTimer("Timer1", 2000, [this] { Guarded([this] { OnTimer1(); }); }, this);

    // Selection changes made in code by SelectRow reach OnRowChosen too, which is how a rebuild
    // refills the fields.
    connect(lbDevices_, &QListWidget::itemSelectionChanged, this, [this] { Guarded([this] { OnRowChosen(); }); });
    // clicked comes only from the user, not from setChecked, so the fill in OnRowChosen does not
    // write the flags back.
    connect(chSend_, &QCheckBox::clicked, this, [this] { Guarded([this] { OnPermissionClick(chSend_, true); }); });
    connect(chReceive_, &QCheckBox::clicked, this,
            [this] { Guarded([this] { OnPermissionClick(chReceive_, false); }); });
    // textChanged also fires for setText, so these handlers rely on updating_ to ignore the
    // window's own fills.
    connect(tbQueue_, &QLineEdit::textChanged, this, [this] { Guarded([this] { OnQueueChange(); }); });
    connect(tbInit_, &QLineEdit::textChanged, this, [this] {
        Guarded([this] {
            OnModemStringChange({tbInit_, "AT is the Minimal Init string allowed", "Init string must start with AT",
                                 &ModemMembers::SetDeviceInit, false});
        });
    });
    connect(tbReset_, &QLineEdit::textChanged, this, [this] {
        Guarded([this] {
            OnModemStringChange({tbReset_, "AT is the Minimal Reset string allowed", "Reset string must start with AT",
                                 &ModemMembers::SetDeviceReset, true});
        });
    });
    connect(cbClass_, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { OnClassClick(); }); });
    // Focus on the port field clears the selection, which turns the Add/Remove button into adding.
    tbPort_->installEventFilter(this);
    connect(cbAddRemove_, &QPushButton::clicked, this, [this] { Guarded([this] { OnAddRemove(); }); });
    connect(cbConfig_, &QPushButton::clicked, this, [this] { Guarded([this] { fax_.AutoDetect(); }); });
}

void ModemWindow::ShowDeviceInfo() {
    FlagScope updating(updating_);
    lbDevices_->clear();
    // After the rebuild the rows match the modems again, so SelectedRow can report a row.
    rows_stale_ = false;
    const int count = fax_.DeviceCount();
    for (int i = 0; i < count; ++i) {
        const ModemRowValues modem{fax_.DevicePort(i), fax_.Devices(i), fax_.DeviceSend(i), fax_.DeviceRecv(i),
                                   fax_.DeviceQueue(i)};
        lbDevices_->insertItem(i, Q(ModemRowText(modem)));
    }
    // Selecting row 0 fires OnRowChosen even while updating_ is set, since that handler does not
    // check the flag. With no modems nothing is selected, and every handler that needs a row does
    // nothing.
    if (lbDevices_->count() > 0) SelectRow(0);
}

int ModemWindow::SelectedRow() const {
    // While rows are stale a highlighted row may belong to another modem, so -1 makes every
    // handler skip.
    if (rows_stale_) return -1;
    const auto selected = lbDevices_->selectedItems();
    return selected.isEmpty() ? -1 : lbDevices_->row(selected.front());
}

void ModemWindow::SelectRow(int i) {
    // An index past the end is ignored, for example after a removal shortened the list.
    if (i >= 0 && i < lbDevices_->count()) lbDevices_->setCurrentRow(i);
}

void ModemWindow::OnRowChosen() {
    const int i = SelectedRow();
    if (i < 0) return;
    // Set while filling, so the textChanged and currentIndexChanged signals these setters cause do
    // not write back.
    FlagScope updating(updating_);
    chSend_->setChecked(fax_.DeviceSend(i));
    chReceive_->setChecked(fax_.DeviceRecv(i));
    tbQueue_->setText(Q(SignedText(fax_.DeviceQueue(i))));
    tbPort_->setText(Q(SignedText(fax_.DevicePort(i))));
    tbInit_->setText(Q(ModemFieldText(fax_.DeviceInit(i))));
    tbInit_->setCursorPosition(tbInit_->text().size());
    tbReset_->setText(Q(ModemFieldText(fax_.DeviceReset(i))));
    tbReset_->setCursorPosition(tbReset_->text().size());
    // The box holds only the classes the modem supports, in the order 1, 2, 2.0, and the first is
    // made current: a modem with class1 and class20 shows "1" and "2.0" with "1" chosen.
    cbClass_->clear();
    if (fax_.DeviceClass1(i)) cbClass_->addItem("1");
    if (fax_.DeviceClass2(i)) cbClass_->addItem("2");
    if (fax_.DeviceClass20(i)) cbClass_->addItem("2.0");
    if (cbClass_->count() > 0) cbClass_->setCurrentIndex(0);
}

void ModemWindow::OnPermissionClick(QCheckBox* box, bool send) {
    if (updating_) return;
    const int i = SelectedRow();
    if (i < 0) return;
    // A partial check reads as unchecked, so it is made a full check before the value is taken.
    if (box->checkState() == Qt::PartiallyChecked) box->setCheckState(Qt::Checked);
    const bool on = box->isChecked();
    if (send)
        fax_.SetDeviceSend(i, on);
    else
        fax_.SetDeviceRecv(i, on);
    // The rebuild selects row 0, so the changed modem's row is selected again afterwards.
    ShowDeviceInfo();
    SelectRow(i);
}

void ModemWindow::OnQueueChange() {
    if (updating_) return;
    const int i = SelectedRow();
    if (i < 0) return;
    const std::string text = tbQueue_->text().toStdString();
    // Empty or non-numeric text writes nothing here; the field is set back to the modem's queue
    // instead. "2.5" goes to the control as 2.5 and is stored as 2.
    const std::optional<double> number = text.empty() ? std::nullopt : NumberOf(text);
    if (number)
        fax_.SetDeviceQueue(i, automation::Variant(*number));  // rounded to the even neighbour by the control
    else
        tbQueue_->setText(QString::number(fax_.DeviceQueue(i)));  // a change of its own, which writes it
    ShowDeviceInfo();
    SelectRow(i);
}

void ModemWindow::OnModemStringChange(const ModemStringField& f) {
    if (updating_) return;
    // The field is repainted on every way out, including the early return when no row is selected.
    struct Repaint {
        QLineEdit* field;
        ~Repaint() { field->update(); }
    } repaint{f.field};
    const int i = SelectedRow();
    if (i < 0) return;
    // "A" or " A " trims to one character: a message, then the field is set to AT. That setText
    // runs this handler again for the field before AT is written here.
    if (TrimBlanks(f.field->text().toStdString()).size() < 2) {
        Message(f.minimal);
        f.field->setText("AT");
        (fax_.*f.write)(i, "AT");
        f.field->setCursorPosition(f.field->text().size());
    }
    const std::string text = f.field->text().toStdString();
    std::optional<std::pair<QString, int>> rejected;
    if (TrimBlanks(text).size() >= 2) {
        // The check uses the untrimmed text, so " AT" with a leading blank or a lowercase "at" is
        // rejected and left in the field.
        if (text.substr(0, 2) != "AT") {
            Message(f.mustStart);
            rejected.emplace(f.field->text(), f.field->cursorPosition());
        } else {
            (fax_.*f.write)(i, text);
            f.field->setCursorPosition(f.field->text().size());
        }
    }
    // Only the reset field rebuilds the list; either way the row is selected again, which refills
    // the fields from the modem.
    if (f.rebuild) ShowDeviceInfo();
    SelectRow(i);
    // A rejected text stays in its field for the user to mend, also when the rebuilt list has
    // filled the field from the modem.
    if (rejected && f.field->text() != rejected->first) {
        // Set while restoring, so putting the rejected text back does not run this handler again
        // and repeat the message.
        FlagScope updating(updating_);
        f.field->setText(rejected->first);
        f.field->setCursorPosition(rejected->second);
    }
}

void ModemWindow::OnClassClick() {
    if (updating_) return;
    const int i = SelectedRow();
    if (i < 0) return;
    // "1" sets class1 alone; "2" clears class1 and sets class2; "2.0" clears class1 and class2 and
    // sets class20. Flags of higher classes are not touched, and the box is not refilled.
    const QString chosen = cbClass_->currentText();
    if (chosen == "1") {
        fax_.SetDeviceClass1(i, true);
    } else if (chosen == "2") {
        fax_.SetDeviceClass1(i, false);
        fax_.SetDeviceClass2(i, true);
    } else if (chosen == "2.0") {
        fax_.SetDeviceClass1(i, false);
        fax_.SetDeviceClass2(i, false);
        fax_.SetDeviceClass20(i, true);
    }
}

void ModemWindow::OnPortFocus() {
    // The button adds a modem on the typed port; the fields keep what they show.
    lbDevices_->setCurrentRow(-1);
    lbDevices_->clearSelection();
}

void ModemWindow::OnAddRemove() {
    // Between a removal and the refresh the rows no longer match the modems: a second press
    // would remove the neighbour that moved into the removed one's place.
    if (rows_stale_) return;
    // With no row selected the button adds a modem on the port field's text, leaving its
    // conversion to the control.
    const int i = SelectedRow();
    if (i < 0) {
        fax_.AddDevice(automation::Variant(tbPort_->text().toStdString()));
        ShowDeviceInfo();
        return;
    }
    // The list keeps showing the old rows, disabled, until Timer1 rebuilds it.
    fax_.RemoveDevice(fax_.DevicePort(i));
    rows_stale_ = true;
    lbDevices_->setEnabled(false);
    timer1_->SetEnabled(true);
}

void ModemWindow::OnTimer1() {
    // Finish runs even when ShowDeviceInfo throws, so the list is not left disabled nor the timer
    // running.
    struct Finish {
        ModemWindow& w;
        ~Finish() {
            w.lbDevices_->setEnabled(true);
            w.timer1_->SetEnabled(false);
        }
    } finish{*this};
    // The rebuild also clears rows_stale_, so Add/Remove works again.
    ShowDeviceInfo();
}

void ModemWindow::Message(const char* text) { ui::MessageBox(this, text, kTitle, ui::MB_OK); }

void ModemWindow::Guarded(const std::function<void()>& handler) {
    // The depth counts nested handlers: a setText inside one handler fires another through
    // Guarded.
    ++handler_depth_;
    try {
        handler();
    } catch (const std::exception& e) {
        // Only the first error's text is kept; later ones in the same nesting are dropped.
        if (pending_error_.empty()) pending_error_ = e.what();
    }
    --handler_depth_;
    if (handler_depth_ == 0 && !pending_error_.empty()) {
        // The text is taken out before the box is shown, so a handler that runs meanwhile starts
        // with no pending error.
        const std::string text = std::exchange(pending_error_, {});
        ui::MessageBox(this, text, kTitle, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    }
}

bool ModemWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter only watches: the event still goes on to the base class.
    if (watched == tbPort_ && event->type() == QEvent::FocusIn) OnPortFocus();
    return QDialog::eventFilter(watched, event);
}

void ModemWindow::keyPressEvent(QKeyEvent* event) {
    // Only the close box closes the form: it has no Cancel button for Escape to press.
    if (event->key() == Qt::Key_Escape) {
        // Ignoring Escape keeps QDialog from rejecting, and so closing, the form.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ModemWindow::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // A refused close keeps the form loaded and named.
    if (!event->isAccepted()) return;
    // Closing unloads the form; the next use loads it anew.
    setObjectName(QString());
    deleteLater();
}

ModemWindow& LoadModemWindow(fax::FaxControl& fax, QWidget* owner) {
    // A loaded form is reused, so the modem window is never open twice.
    if (auto* w = dynamic_cast<ModemWindow*>(FindForm("fmConfig"))) return *w;
    // The new form has owner as its Qt parent and deletes itself when it is closed.
    return *new ModemWindow(fax, owner);
}

}  // namespace faxdesk
