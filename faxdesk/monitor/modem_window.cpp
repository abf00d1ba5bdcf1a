#include "modem_window.h"

#include <QListWidget>
#include <QPushButton>

#include "center_form.h"
#include "fax/fax_control.h"
#include "forms.h"

namespace faxdesk {

ModemWindow::ModemWindow(fax::FaxControl& fax, QWidget* owner) : QDialog(owner), fax_(fax) {
    setObjectName("fmConfig");
    setWindowTitle("Modem Configuration");
    setFixedSize(Px(6000), Px(3600));
    lstModems_ = new QListWidget(this);
    lstModems_->setObjectName("lstModems");
    lstModems_->setGeometry(TwipsRect(120, 120, 5760, 2655));
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("cmdClose");
    close->setGeometry(TwipsRect(4560, 2940, 1215, 495));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    CenterForm(*this);
    ShowDeviceInfo();
}

void ModemWindow::ShowDeviceInfo() {
    lstModems_->clear();
    for (int i = 0; i < fax_.DeviceCount(); ++i)
        lstModems_->addItem(QString::fromStdString(fax::FaxControl::DeviceDescription(fax_.Device(i))));
}

ModemWindow& LoadModemWindow(fax::FaxControl& fax, QWidget* owner) {
    if (auto* w = dynamic_cast<ModemWindow*>(FindForm("fmConfig"))) return *w;
    return *new ModemWindow(fax, owner);
}

}  // namespace faxdesk
