#include "send_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>

#include "file_list.h"
#include "forms.h"
#include "settings.h"

namespace faxdesk {

namespace {
template <class W>
W* Field(QWidget* parent, const char* name, const char* caption, int top, int height = 315) {
    auto* label = new QLabel(caption, parent);
    label->setGeometry(TwipsRect(120, top, 1335, 315));
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(TwipsRect(1560, top, 4335, height));
    return w;
}
}  // namespace

SendForm::SendForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("FRMSEND2");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Send Fax");
    resize(Px(6135), Px(5400));
    tbTo = Field<QLineEdit>(this, "tbTo", "To:", 120);
    tbCompany = Field<QLineEdit>(this, "tbCompany", "Company:", 540);
    tbFaxNumber = Field<QLineEdit>(this, "tbFaxNumber", "Fax Number:", 960);
    tbNote = Field<QTextEdit>(this, "tbNote", "Note:", 1380, 1215);
    lbFiles = Field<QListWidget>(this, "lbFiles", "Files:", 2760, 2295);
    FillFileList(*lbFiles, Shared().FaxFileList);
}

void SendForm::closeEvent(QCloseEvent* event) {
    setObjectName(QString());  // unloaded: no longer found by name
    QWidget::closeEvent(event);
}

SendForm& LoadSendForm(QWidget* owner) {
    if (auto* w = dynamic_cast<SendForm*>(FindForm("FRMSEND2"))) return *w;
    return *new SendForm(owner);
}

}  // namespace faxdesk
