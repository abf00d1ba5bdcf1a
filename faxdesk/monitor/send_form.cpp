/*
 * Builds the send form's widgets at fixed twip positions, fills them from the shared settings and
 * the fax control, and keeps the file list, cover page and queue and port boxes in step with both.
 * The constructor runs BuildFields and then Load, so every widget exists before Load fills it. A
 * one-second timer keeps rewriting the time field until a click in it stops the timer. The first
 * close stops the timer, runs CloseSteps and clears the form's name so LoadSendForm creates a
 * fresh form the next time. Guarded turns exceptions from control calls and handlers into a
 * message box.
 */
#include "send_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "control_members.h"
#include "fax/fax_control.h"
#include "file_list.h"
#include "forms.h"
#include "main_window.h"
#include "pick_file.h"
#include "os/clock.h"
#include "send_date_time.h"
#include "settings.h"
#include "ui/dialogs.h"
#include "ui/locale.h"

namespace faxdesk {

namespace {

// Shown in tbCover when there is no cover page, both by Load when the control's FaxCoverPage is
// empty and by CoverPageOff.
constexpr const char* kNoCoverPage = "no coverpage";

// The file list, which sets its tool tip once a press has chosen an entry.
class FileList : public QListWidget {
public:
    using QListWidget::QListWidget;
    // Called after each press on the list, once the base class has applied it.
    std::function<void()> on_press;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Runs first so that the selection already reflects this press when on_press reads it.
        QListWidget::mousePressEvent(e);
        if (on_press) on_press();
    }
};

// The object name is what finds a widget by name; the geometry is given in twips and converted by
// TwipsRect.
template <class W>
W* Place(W* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(TwipsRect(left, top, width, height));
    return w;
}

// Caption height 315 twips matches a one-line field, and right alignment puts the text against the
// field to its right.
QLabel* Caption(QWidget* parent, const char* text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(TwipsRect(left, top, width, 315));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

SendForm::SendForm(fax::FaxControl& faxMan1, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fax_(faxMan1) {
    setObjectName("FRMSEND2");
    // The form deletes itself after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Fax Send Form");
    setFixedSize(Px(9600), Px(7080));
    BuildFields();
    Load();
}

void SendForm::BuildFields() {
    auto* title = new QLabel("Fax", this);
    QFont big("Arial");
    big.setPointSize(24);
    big.setBold(true);
    title->setFont(big);
    title->setGeometry(TwipsRect(240, 60, 2400, 660));

    // The recipient side.
    const int capL = 120, capW = 1380, fieldL = 1560, fieldW = 3120;
    Caption(this, "DATE", capL, 840, capW);
    tbDate = Place(new QLineEdit(this), "tbDate", fieldL, 840, 1320, 315);
    Caption(this, "TIME", 2940, 840, 540);
    tbTime = Place(new QLineEdit(this), "tbTime", 3540, 840, 1140, 315);
    Caption(this, "TO", capL, 1260, capW);
    tbTo = Place(new QLineEdit(this), "tbTo", fieldL, 1260, fieldW, 315);
    Caption(this, "COMPANY", capL, 1680, capW);
    tbCompany = Place(new QLineEdit(this), "tbCompany", fieldL, 1680, fieldW, 315);
    Caption(this, "FAX NUMBER", capL, 2100, capW);
    tbFaxNumber = Place(new QLineEdit(this), "tbFaxNumber", fieldL, 2100, fieldW, 315);
    Caption(this, "NOTE", capL, 2520, capW);
    tbNote = Place(new QTextEdit(this), "tbNote", fieldL, 2520, fieldW, 1380);
    tbNote->setAcceptRichText(false);

    auto* files = new FileList(this);
    // Placed as a QListWidget so the result can be stored in lbFiles, while files keeps the
    // FileList type for on_press.
    lbFiles = Place<QListWidget>(files, "lbFiles", 240, 4080, 4440, 1560);
    files->on_press = [this] {
        QListWidgetItem* item = lbFiles->currentItem();
        // With no current item, or one the press left unselected, the tool tip is cleared.
        lbFiles->setToolTip(item && item->isSelected() ? item->text() : QString());
    };
    cbFiles = Place(new QPushButton("&Add Fax File", this), "cbFiles", 240, 5700, 1440, 375);
    cbDelFiles = Place(new QPushButton("&Delete File", this), "cbDelFiles", 1740, 5700, 1440, 375);
    Command1 = Place(new QPushButton("Clear all", this), "Command1", 3240, 5700, 1440, 375);
    tbBanner = Place(new QLineEdit(this), "tbBanner", 240, 6240, 9120, 315);

    // The send options.
    auto* options = new QGroupBox("Send Options", this);
    options->setGeometry(TwipsRect(4920, 780, 4440, 1800));
    chHiRes = Place(new QCheckBox("&High Resolution", options), "chHiRes", 120, 300, 2040, 315);
    // Both boxes start checked; Load unchecks the cover page box when the control has no cover
    // page.
    chHiRes->setChecked(true);
    chbCoverPage = Place(new QCheckBox("&Cover Page", options), "chbCoverPage", 2280, 300, 2040, 315);
    chbCoverPage->setChecked(true);
    tbCover = Place(new QLineEdit(options), "tbCover", 120, 720, 4200, 315);
    cmbQueue = Place(new QComboBox(options), "cmbQueue", 120, 1260, 2040, 315);
    cmbPort = Place(new QComboBox(options), "cmbPort", 2280, 1260, 2040, 315);
    // Editable with NoInsert: text can be typed but never becomes an entry, which is the case
    // ListIndex reports as -1.
    for (QComboBox* box : {cmbQueue, cmbPort}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    // Mouse tracking delivers MouseMove without a pressed button, so eventFilter can set the tool
    // tip on hover.
    chbCoverPage->setMouseTracking(true);
    tbCover->setMouseTracking(true);
    chbCoverPage->installEventFilter(this);
    tbCover->installEventFilter(this);

    // The sender side.
    const int sCapL = 4920, sCapW = 1500, sFieldL = 6480, sFieldW = 2880;
    Caption(this, "FROM", sCapL, 3060, sCapW);
    tbFrom = Place(new QLineEdit(this), "tbFrom", sFieldL, 3060, sFieldW, 315);
    Caption(this, "COMPANY", sCapL, 3480, sCapW);
    tbSendCompany = Place(new QLineEdit(this), "tbSendCompany", sFieldL, 3480, sFieldW, 315);
    Caption(this, "VOICE NUMBER", sCapL, 3900, sCapW);
    tbSendVoiceNumber = Place(new QLineEdit(this), "tbSendVoiceNumber", sFieldL, 3900, sFieldW, 315);
    Caption(this, "FAX NUMBER", sCapL, 4320, sCapW);
    tbSendFaxNumber = Place(new QLineEdit(this), "tbSendFaxNumber", sFieldL, 4320, sFieldW, 315);

    cbSend = Place(new QPushButton("&Send", this), "cbSend", 6480, 5640, 1380, 435);
    cbCancel = Place(new QPushButton("&Cancel", this), "cbCancel", 7980, 5640, 1380, 435);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);

    connect(cbSend, &QPushButton::clicked, this, [this] { Send(); });
    connect(cbCancel, &QPushButton::clicked, this, [this] { close(); });
    // These handlers call the control or open dialogs, so Guarded turns their exceptions into a
    // message box instead of letting them escape the slot.
    connect(cbFiles, &QPushButton::clicked, this, [this] { Guarded([this] { AddFile(); }); });
    connect(cbDelFiles, &QPushButton::clicked, this, [this] { Guarded([this] { DeleteFile(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Guarded([this] { ClearFiles(); }); });
    connect(chbCoverPage, &QCheckBox::clicked, this, [this] { Guarded([this] { CoverPageClicked(); }); });
    connect(cmbQueue, &QComboBox::activated, this, [this] { QueueChosen(); });
    connect(cmbPort, &QComboBox::activated, this, [this] { PortChosen(); });
    for (QLineEdit* e : {tbFrom, tbSendCompany, tbSendVoiceNumber, tbSendFaxNumber})
        connect(e, &QLineEdit::textChanged, this, [] { Shared().SenderInfoChanged = true; });
    connect(Timer1, &QTimer::timeout, this, [this] { ShowClock(); });
    // Watched by eventFilter, where a click stops Timer1 and a double click starts it again.
    tbTime->installEventFilter(this);
}

void SendForm::Load() {
    const SharedValues& s = Shared();
    const ui::Locale locale = ui::Locale::UserDefault();
    const auto now = os::clock().now();
    tbDate->setText(QString::fromStdString(ShortDateText(now, locale)));
    tbTime->setText(QString::fromStdString(TimeText(now, locale)));
    // Filling the sender fields counts as a change of them.
    tbFrom->setText(QString::fromStdString(s.Name));
    tbSendCompany->setText(QString::fromStdString(s.Company));
    tbSendVoiceNumber->setText(QString::fromStdString(s.Voice));
    tbSendFaxNumber->setText(QString::fromStdString(s.Fax));
    ControlMembers fax(fax_);
    // Each control query has its own Guarded call, so a failing cover-page read still lets the
    // device list below be filled.
    Guarded([&] {
        const std::string cover = fax.Get("FaxCoverPage").to_string();
        if (!cover.empty()) {
            ShowCover(cover);
        } else {
            chbCoverPage->setChecked(false);
            tbCover->setText(kNoCoverPage);
        }
    });
    tbBanner->setText(QString::fromStdString(s.FaxBanner));
    FillFileList(*lbFiles, s.FaxFileList);
    Guarded([&] {
        const int count = fax.Get("DeviceCount").to_i2();
        // With a DeviceCount of 2, this adds "Que: q0" and "Que: q1", and the default entry below
        // lands at index 2, which is count() - 1.
        for (std::int16_t i = 0; i < count; ++i) {
            cmbQueue->addItem(QString::fromStdString("Que: " + SignedText(fax.Get("DeviceQueue", {i}).to_i2())));
            cmbPort->addItem(QString::fromStdString("Port: " + SignedText(fax.Get("DevicePort", {i}).to_i2())));
        }
    });
    cmbQueue->addItem("Default Que:");
    cmbPort->addItem("Any Port:");
    // setCurrentIndex does not emit activated, so QueueChosen and PortChosen are called directly;
    // with both boxes on their last entry, both stay enabled.
    cmbQueue->setCurrentIndex(cmbQueue->count() - 1);
    QueueChosen();
    cmbPort->setCurrentIndex(cmbPort->count() - 1);
    PortChosen();
    Timer1->start();
}

void SendForm::Guarded(const std::function<void()>& handler) {
    try {
        // Only std::exception is caught; the rest of the handler after the throw is skipped.
        handler();
    } catch (const std::exception& e) {
        ui::MessageBox(this, e.what(), kTitle, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    }
}

void SendForm::ShowCover(const std::string& path) {
    tbCover->setText(QString::fromStdString(path));
    // The cursor goes to the end so that the end of a long path, the file name, is what shows.
    tbCover->setCursorPosition(tbCover->text().size());
}

std::string SendForm::ListText() const {
    std::string text;
    // Three entries give "a+b+c"; an empty list gives "".
    for (int i = 0; i < lbFiles->count(); ++i) text += (i ? "+" : "") + lbFiles->item(i)->text().toStdString();
    return text;
}

void SendForm::AddFile() {
    const std::string path = PickFile(Shared().FaxFileFilter);
    // An empty path means the dialog was cancelled.
    if (path.empty()) return;
    std::string& list = Shared().FaxFileList;
    // The "+" is added only when the list already has entries, so the result matches what ListText
    // would build.
    list += (list.empty() ? "" : "+") + path;
    lbFiles->addItem(QString::fromStdString(path));
    lbFiles->setCurrentRow(lbFiles->count() - 1);
}

void SendForm::DeleteFile() {
    const int row = lbFiles->currentRow();
    // Nothing is deleted unless the current row is also selected.
    if (row < 0 || !lbFiles->item(row)->isSelected()) return;
    // takeItem hands the item over to the caller, so it is deleted here; the shared list is then
    // rebuilt from the entries that remain.
    delete lbFiles->takeItem(row);
    Shared().FaxFileList = ListText();
}

void SendForm::ClearFiles() {
    if (lbFiles->count() == 0) return;
    lbFiles->clear();
    Shared().FaxFileList.clear();
}

void SendForm::CoverPageClicked() {
    // clicked is emitted after the box has toggled, so isChecked gives the new state.
    if (chbCoverPage->isChecked()) {
        const std::string path = PickFile(Shared().CoverPageFilter);
        if (!path.empty()) {
            ShowCover(path);
            ControlMembers(fax_).Put("FaxCoverPage", path);
            return;
        }
        chbCoverPage->setChecked(false);  // a cancelled dialog: no cover page
    }
    CoverPageOff();
}

void SendForm::CoverPageOff() {
    tbCover->setText(kNoCoverPage);
    ControlMembers(fax_).Put("FaxCoverPage", "");
}

// A particular port and a particular queue cannot be chosen together.
void SendForm::QueueChosen() { cmbPort->setEnabled(ListIndex(*cmbQueue) == cmbQueue->count() - 1); }
// With two devices the count is 3: choosing "Port: p0" at index 0 disables cmbQueue, and going
// back to index 2 enables it again; a typed text gives -1, which also disables the other box.
void SendForm::PortChosen() { cmbQueue->setEnabled(ListIndex(*cmbPort) == cmbPort->count() - 1); }

void SendForm::ShowClock() {
    // Runs every 1000 ms while Timer1 is running and overwrites anything typed in tbTime.
    tbTime->setText(QString::fromStdString(TimeText(os::clock().now(), ui::Locale::UserDefault())));
}

bool SendForm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == chbCoverPage || watched == tbCover) && event->type() == QEvent::MouseMove)
        static_cast<QWidget*>(watched)->setToolTip(tbCover->text());
    if (watched == tbTime) {
        // A click stops the clock so that a time can be typed; a double click starts it again.
        if (event->type() == QEvent::MouseButtonPress) Timer1->stop();
        if (event->type() == QEvent::MouseButtonDblClick) Timer1->start();
    }
    // Events are only watched, never consumed; the base class decides what is returned.
    return QWidget::eventFilter(watched, event);
}

// Sender fields, file list and banner are copied into the shared values only after a sender field
// changed; the banner, and the control's banner font and size, only when the banner field is not
// empty.
void SendForm::CloseSteps() {
    SharedValues& s = Shared();
    ControlMembers fax(fax_);
    if (s.SenderInfoChanged) {
        s.Name = Text(tbFrom);
        s.Company = Text(tbSendCompany);
        s.Voice = Text(tbSendVoiceNumber);
        s.Fax = Text(tbSendFaxNumber);
        s.FaxFileList = ListText();
        if (!tbBanner->text().isEmpty()) {
            s.FaxBanner = Text(tbBanner);
            Guarded([&] {
                fax.Put("ServerOption", "BannerFont");
                fax.Put("ServerOptionSetting", "Arial");
                fax.Put("ServerOption", "BannerSize");
                fax.Put("ServerOptionSetting", "12");
                fax.Put("FaxFiles", s.FaxFileList);
            });
        }
    }
    // The settings are written whatever the control answered, so nothing of them is lost.
    std::string faxId, cover;
    // Each read has its own Guarded call, so a failure leaves that value empty while the other is
    // still read.
    Guarded([&] { faxId = fax.Get("FaxID").to_string(); });
    Guarded([&] { cover = fax.Get("FaxCoverPage").to_string(); });
    const std::pair<const char*, std::string> keys[] = {
        {"Resolution", SignedText(s.Resolution)}, {"DialPrefix", s.DialPrefix}, {"FaxBanner", s.FaxBanner},
        {"FaxID", faxId}, {"Company", s.Company}, {"Name", s.Name}, {"Voice", s.Voice}, {"Fax", s.Fax},
        {"File", s.FaxFileList}, {"FaxCover", cover},
    };
    bool written = true;
    // IniWrite comes before the &&, so every key is attempted even after one fails, and only one
    // message is shown.
    for (const auto& [key, value] : keys) written = IniWrite("Config", key, value) && written;
    if (!written)
        ui::MessageBox(this, std::string("The settings could not be written to \"") + kIniFile + "\".", kTitle,
                       ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

void SendForm::closeEvent(QCloseEvent* event) {
    // closed_ makes sure CloseSteps runs only once, however many close events arrive.
    if (!closed_) {
        closed_ = true;
        Timer1->stop();
        CloseSteps();
        setObjectName(QString());  // unloaded: no longer found by name
    }
    QWidget::closeEvent(event);
}

int ListIndex(const QComboBox& box) {
    const int i = box.currentIndex();
    // An editable box keeps its index while other text is typed in it: with entry 0 "Port: 3" and
    // "Port: 5" typed, the result is -1.
    if (i < 0 || (box.isEditable() && box.currentText() != box.itemText(i))) return -1;
    return i;
}

SendForm& LoadSendForm(fax::FaxControl& faxMan1, QWidget* owner) {
    // The form is found by its object name, which closeEvent clears, so a closed form is never
    // returned; a new form is created but not shown.
    if (auto* w = dynamic_cast<SendForm*>(FindForm("FRMSEND2"))) return *w;
    return *new SendForm(faxMan1, owner);
}

}  // namespace faxdesk
