/*
 * Builds the fixed-size progress dialog: a framed block of caption and value label pairs, page and
 * speed rows below it, and a cancel button, all placed in twips through TwipsRect and sized
 * through Px. Value labels carry object names and are looked up again by name through Value, so
 * ShowStatusOf fills each field without the window keeping label pointers. LoadProgressWindow
 * returns the form already found under frmSendStatus instead of building another. The cancel
 * button asks the fax control to cancel whichever log entry it points at when clicked.
 */
#include "progress_window.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "center_form.h"
#include "fax/fax_control.h"
#include "forms.h"
#include "settings.h"
#include "windows_version.h"

namespace faxdesk {

namespace {
// Only value labels get an object name; caption labels pass null, so Value can never find them.
// The rectangle is applied as given, so callers convert twips first.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect twips) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(name);
    label->setGeometry(twips);
    return label;
}
}  // namespace

ProgressWindow::ProgressWindow(fax::FaxControl& fax, QWidget* owner) : QWidget(owner, Qt::Dialog), fax_(fax) {
    setObjectName("frmSendStatus");
    setWindowTitle("KVD Corvane Fax Monitor Status");
    // This replaces the flags given to the base constructor, so Qt::Dialog is repeated here to
    // keep the window a dialog over its owner.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(5835), Px(4395));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(TwipsRect(120, 120, 5595, 2535));
    const char* captions[] = {"Operation:", "Remote Fax ID:", "Current Page:", "Destination:", "Fax Number:"};
    const char* values[] = {"lblStatus", "lblRemoteID", "lblPercent", "lblDestination", "lblFaxNumber"};
    // The two arrays pair by index and must both hold five entries. Rows step 450 twips from 240:
    // the third row, Current Page: with lblPercent, sits at y 240 + 2 × 450 = 1140.
    for (int i = 0; i < 5; ++i) {
        AddLabel(frame, nullptr, captions[i], TwipsRect(120, 240 + i * 450, 1455, 300));
        AddLabel(frame, values[i], "", TwipsRect(1680, 240 + i * 450, 3795, 300));
    }
    AddLabel(this, nullptr, "Page:", TwipsRect(240, 2835, 1335, 300));
    AddLabel(this, "lblPage", "", TwipsRect(1800, 2835, 3795, 300));
    AddLabel(this, nullptr, "Speed:", TwipsRect(240, 3195, 1335, 300));
    AddLabel(this, "lblSpeed", "", TwipsRect(1800, 3195, 3795, 300));
    cmdCancel_ = new QPushButton(this);
    cmdCancel_->setObjectName("cmdCancel");
    cmdCancel_->setGeometry(TwipsRect(240, 3540, 1335, 735));
    cmdCancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        try {
            // The entry cancelled is the one FaxLogID reports at click time, not when the window
            // opened.
            fax_.CancelFax(fax_.FaxLogID());
        } catch (...) {  // a failing cancel has no effect
        }
    });
    // Load steps.
    CenterForm(*this);
    // Value returns null for an unknown name, so these names must match labels created above.
    for (const char* name : {"lblDestination", "lblPage", "lblSpeed"}) Value(name)->clear();
    const std::string version = WindowsVersion();
    // Cancel is hidden only when WindowsVersion reports 95, 98 or ME; any other string shows it.
    cmdCancel_->setVisible(version != "95" && version != "98" && version != "ME");
}

// findChild searches recursively, so the labels inside the frame are found too.
QLabel* ProgressWindow::Value(const char* name) const { return findChild<QLabel*>(name); }

void ProgressWindow::ShowStatusOf(int device) {
    const fax::DeviceStatus s = fax_.StatusOf(device);
    Value("lblRemoteID")->setText(QString::fromStdString(s.remote_id));
    // A speed of zero or below leaves the label blank.
    Value("lblSpeed")->setText(s.connect_speed > 0 ? QString::number(s.connect_speed) : QString());
    // With pages_sent 2 and pages 5 this reads "2 of 5"; with pages 0 it is just "2".
    std::string page = SignedText(s.pages_sent);
    if (s.pages != 0) page += " of " + SignedText(s.pages);
    Value("lblPage")->setText(QString::fromStdString(page));
    // A percentage below 1 blanks the label; 40 gives "40 % Complete".
    Value("lblPercent")->setText(s.percentage >= 1 ? QString::fromStdString(SignedText(s.percentage) + " % Complete") : QString());
    Value("lblStatus")->setText(QString::fromStdString(s.text));
    Value("lblDestination")->setText(QString::fromStdString(s.destination));
    Value("lblFaxNumber")->setText(QString::fromStdString(s.number));
}

ProgressWindow& LoadProgressWindow(fax::FaxControl& fax, QWidget* owner) {
    // A form registered under that name but of another type makes the cast null, so a new window
    // is built.
    if (auto* w = dynamic_cast<ProgressWindow*>(FindForm("frmSendStatus"))) return *w;
    // The new window is parented to owner and left hidden.
    return *new ProgressWindow(fax, owner);
}

}  // namespace faxdesk
