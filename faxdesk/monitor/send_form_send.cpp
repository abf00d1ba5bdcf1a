// The send steps of the send form: the input checks, the conversion decision and the members of
// the fax, set on the fax control in a fixed order, then SendFax.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>

#include "automation/error.h"
#include "control_members.h"
#include "fax/fax_control.h"
#include "fax_file_names.h"
#include "main_window.h"
#include "os/clock.h"
#include "send_date_time.h"
#include "send_form.h"
#include "settings.h"
#include "ui/dialogs.h"
#include "ui/locale.h"

namespace faxdesk {

namespace {

// Files whose text holds one of these (as written, in lower case) are converted into one new
// fax file first; anything else goes to the control as it stands.
bool NeedsConversion(const std::string& files) {
    for (const char* ext : {".tif", ".txt", ".dcx", ".pcx", ".bmp"})
        if (files.find(ext) != std::string::npos) return true;
    return false;
}

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

void SendForm::Send() {
    auto stop = [this](const std::string& message) { ui::MessageBox(this, message, kTitle, ui::MB_OK); };
    try {
        std::string files;
        for (int i = 0; i < lbFiles->count(); ++i) {
            lbFiles->setCurrentRow(i);
            files += lbFiles->item(i)->text().toStdString() + "+";
        }
        if (files.empty() && !chbCoverPage->isChecked()) return stop("Must define Coverpage or FaxFiles");
        if (tbNote->toPlainText().isEmpty() && files.empty()) return stop("Must Specify files or Comment to fax");
        if (tbFaxNumber->text().isEmpty()) return stop("Must have a number to send to.");
        // A date or time that cannot be read stops here, before anything reaches the control.
        const ui::Locale locale = ui::Locale::UserDefault();
        const auto date = FaxDateOf(Text(tbDate), locale);
        if (!date)
            return stop("The send date \"" + Text(tbDate) + "\" cannot be read as a date. Write it as " +
                        ShortDateText(os::clock().now(), locale) + ".");
        const auto time = FaxTimeOf(Text(tbTime), locale);
        if (!time)
            return stop("The send time \"" + Text(tbTime) + "\" cannot be read as a time. Write it as " +
                        TimeText(os::clock().now(), locale) + ".");

        ControlMembers fax(fax_);
        if (!files.empty()) {
            files.pop_back();
            if (NeedsConversion(files)) {
                const std::string faxFile = NewFaxFileName();
                fax.Call("ImportFiles", {faxFile, files});
                fax.Put("FaxFiles", faxFile);
            } else {
                fax.Put("FaxFiles", files);
            }
        } else {
            fax.Put("FaxFiles", "");
        }
        fax.Put("FaxResolution", std::int16_t(chHiRes->isChecked() ? 1 : 0));
        fax.Put("FaxRetries", std::int16_t(2));
        fax.Put("FaxRetryInterval", std::int32_t(300));
        fax.Put("FaxDate", *date);
        fax.Put("FaxTime", *time);
        // The template as loaded or taken back at an earlier close, not this opening's edit.
        const SharedValues& s = Shared();
        fax.Put("FaxBanner", s.FaxBanner);
        fax.Put("FaxComments", tbNote->toPlainText().toStdString());
        fax.Put("UserName", Text(tbFrom));
        fax.Put("UserCompany", Text(tbSendCompany));
        fax.Put("UserVoiceNumber", Text(tbSendVoiceNumber));
        fax.Put("UserFaxNumber", Text(tbSendFaxNumber));
        fax.Put("FaxName", Text(tbTo));
        fax.Put("FaxNumber", s.DialPrefix + Text(tbFaxNumber));
        fax.Put("FaxCompany", Text(tbCompany));
        const int queue = ListIndex(*cmbQueue), port = ListIndex(*cmbPort);
        if (queue != cmbQueue->count() - 1)
            fax.Put("FaxQueue", fax.Get("DeviceQueue", {std::int16_t(queue)}));
        if (port != cmbPort->count() - 1)
            fax.Put("FaxPort", fax.Get("DevicePort", {std::int16_t(port)}));
        fax.Call("SendFax");
    } catch (const automation::Error& e) {
        ui::MessageBox(this, "Error # " + SignedText(e.number()), "Error Scheduling Fax", ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return;
    } catch (const std::exception& e) {
        ui::MessageBox(this, "Error # " + SignedText(static_cast<int>(automation::ErrorCode::AutomationError)),
                       "Error Scheduling Fax", ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return;
    }
    close();
}

}  // namespace faxdesk
