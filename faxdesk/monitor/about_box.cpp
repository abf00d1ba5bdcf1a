/*
 * Builds the fixed-size about dialog: a grey background, a centred caption label and an OK button
 * that accepts the dialog, all placed in twips and then centred by CenterForm.
 */
#include "about_box.h"

#include <QLabel>
#include <QPushButton>

#include "center_form.h"
#include "forms.h"

namespace faxdesk {

AboutBox::AboutBox(QWidget* owner) : QDialog(owner) {
    setObjectName("frmAbout");
    setWindowTitle("About KVD Corvane Fax Monitor");
    // Twips become pixels by integer division by 15, so 4425 by 2145 twips gives a 295 by 143
    // pixel window.
    setFixedSize(Px(4425), Px(2145));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    auto* label = new QLabel("KVD Corvane Fax Monitor V3.1", this);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(TwipsRect(120, 360, 4185, 495));
    auto* ok = new QPushButton("O&K", this);
    ok->setObjectName("cmdOK");
    ok->setGeometry(TwipsRect(1560, 1320, 1215, 495));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Centring comes after setFixedSize, so it works from the final size.
    CenterForm(*this);
}

}  // namespace faxdesk
