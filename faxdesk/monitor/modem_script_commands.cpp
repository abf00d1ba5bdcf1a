/*
 * Carries out the modem window's headless script commands. RunModemCommand dispatches on the first
 * word and finds the named widget or the loaded fmConfig form. It then either drives the widget as
 * a click would, prints the form's state line by line to standard output, or reads and writes the
 * modems directly. Failures throw std::runtime_error with a short text for the caller to report.
 * The device command reads through ModemMembers, so it shows values after the control's
 * conversions. The setdevice command instead edits a device record of the in-memory service and
 * hands it back through UpdateDevice.
 */
#include "modem_script_commands.h"

#include <iostream>
#include <stdexcept>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "automation/literal.h"
#include "fax/fax_control.h"
#include "form_timer.h"
#include "forms.h"
#include "main_window.h"
#include "modem_members.h"
#include "modem_window.h"

namespace faxdesk {

namespace {

// std::endl flushes each line, so a command's output is written out before the next command runs.
void Print(const std::string& line) { std::cout << line << std::endl; }

// Texts are printed in the literal form the automation layer gives a string variant.
std::string Quoted(const QString& text) {
    return automation::format_literal(automation::Variant(text.toStdString()));
}

// A name that finds no control is a script error, not a null pointer.
QWidget* FindWidget(const std::string& name) {
    if (QWidget* w = FindControl(name)) return w;
    throw std::runtime_error("no window " + name);
}

// Word 0 is the command itself, so argument 1 is the first word after it; a missing word throws
// with its position.
const std::string& Arg(const std::vector<std::string>& w, std::size_t i) {
    if (i >= w.size()) throw std::runtime_error("missing argument " + std::to_string(i));
    return w[i];
}

// The form is only looked up, never created, so config fails until the modem window has been
// opened.
ModemWindow& LoadedModemWindow() {
    auto* form = dynamic_cast<ModemWindow*>(FindForm("fmConfig"));
    if (!form) throw std::runtime_error("fmConfig is not loaded");
    return *form;
}

// A disabled target is refused as a click would be; lbDevices is disabled between a removal and
// the Timer1 refresh.
void Pick(QWidget* target, const std::string& item) {
    if (!target->isEnabled()) throw std::runtime_error(target->objectName().toStdString() + " is disabled");
    if (auto* list = qobject_cast<QListWidget*>(target)) {
        // For a list the item is a row number; std::stoi throws on text that does not start with a
        // number.
        const int row = std::stoi(item);
        if (row < 0 || row >= list->count()) throw std::runtime_error("no row " + item);
        list->setCurrentRow(row);
    } else if (auto* box = qobject_cast<QComboBox*>(target)) {
        // A choice box is picked by its exact text, for example "2.0" in cbClass, not by index.
        const int index = box->findText(QString::fromStdString(item), Qt::MatchExactly);
        if (index < 0) throw std::runtime_error("no entry " + item);
        box->setCurrentIndex(index);
    } else {
        throw std::runtime_error(target->objectName().toStdString() + " is no list");
    }
}

std::string CheckState(QCheckBox* box) {
    // The partial state prints as "greyed"; OnPermissionClick turns it into checked when a user
    // clicks it.
    const char* state = box->checkState() == Qt::Checked ? "checked"
                        : box->checkState() == Qt::PartiallyChecked ? "greyed" : "unchecked";
    return box->objectName().toStdString() + " " + state;
}

std::string FieldState(QLineEdit* field) {
    return field->objectName().toStdString() + " " + Quoted(field->text()) + " caret " +
           std::to_string(field->cursorPosition());
}

void PrintConfig() {
    ModemWindow& form = LoadedModemWindow();
    auto* list = form.findChild<QListWidget*>("lbDevices");
    // The selection printed is SelectedRow, which stays -1 while the rows are stale after a
    // removal, even if an item is still highlighted.
    Print("fmConfig " + Quoted(form.windowTitle()) + " " + std::string(form.isVisible() ? "shown" : "hidden") + ", " +
          std::to_string(list->count()) + " rows, selected " + std::to_string(form.SelectedRow()) + ", lbDevices " +
          (list->isEnabled() ? "enabled" : "disabled") + ", Timer1 " + (form.Timer1().Enabled() ? "on" : "off"));
    Print("Label3 " + Quoted(form.findChild<QLabel*>("Label3")->text()));
    for (int i = 0; i < list->count(); ++i) Print("row " + std::to_string(i) + " " + Quoted(list->item(i)->text()));
    Print(CheckState(form.findChild<QCheckBox*>("chSend")) + ", " + CheckState(form.findChild<QCheckBox*>("chReceive")));
    Print(FieldState(form.findChild<QLineEdit*>("tbQueue")) + ", " + FieldState(form.findChild<QLineEdit*>("tbPort")));
    Print(FieldState(form.findChild<QLineEdit*>("tbInit")) + ", " + FieldState(form.findChild<QLineEdit*>("tbReset")));
    auto* classes = form.findChild<QComboBox*>("cbClass");
    std::string entries;
    for (int i = 0; i < classes->count(); ++i) entries += (i ? " " : "") + Quoted(classes->itemText(i));
    Print("cbClass [" + entries + "] " + Quoted(classes->currentText()));
}

std::string YesNo(bool on) { return on ? "true" : "false"; }

void PrintDevice(ModemMembers& fax, int i) {
    Print("device " + std::to_string(i) + ": " + Quoted(QString::fromStdString(fax.Devices(i))) + ", port " +
          std::to_string(fax.DevicePort(i)) + ", send " + YesNo(fax.DeviceSend(i)) + ", recv " +
          YesNo(fax.DeviceRecv(i)) + ", queue " + std::to_string(fax.DeviceQueue(i)) + ", init " +
          Quoted(QString::fromStdString(fax.DeviceInit(i))) + ", reset " +
          Quoted(QString::fromStdString(fax.DeviceReset(i))) + ", class1 " + YesNo(fax.DeviceClass1(i)) +
          ", class2 " + YesNo(fax.DeviceClass2(i)) + ", class20 " + YesNo(fax.DeviceClass20(i)));
}

void SetDevice(FrmMain& window, const std::vector<std::string>& w) {
    // The device as the server changes it, past the modem window: only where devices are
    // played by hand.
    fax::FaxService& service = window.FaxMan1().Service();
    if (!service.Scripting()) throw std::runtime_error("the fax service is not the in-memory one");
    const int i = std::stoi(Arg(w, 1));
    const std::string& field = Arg(w, 2);
    std::string value = Arg(w, 3);
    // Every "<CR>" is replaced, so "AT<CR><CR>" becomes AT followed by two carriage returns.
    for (std::size_t at; (at = value.find("<CR>")) != std::string::npos;) value.replace(at, 4, "\r");
    // auto makes a copy, so the change reaches the service only through UpdateDevice below.
    auto devices = service.Devices();
    if (i < 0 || i >= static_cast<int>(devices.size())) throw std::runtime_error("no device " + w[1]);
    fax::DeviceInfo& d = devices[i];
    // Any value other than exactly "true" turns a flag field off; queue is read with std::stoi
    // instead.
    const bool on = value == "true";
    if (field == "send") d.send = on;
    else if (field == "recv") d.receive = on;
    else if (field == "queue") d.queue = std::stoi(value);
    else if (field == "init") d.init = value;
    else if (field == "reset") d.reset = value;
    else if (field == "class1") d.class1 = on;
    else if (field == "class2") d.class2 = on;
    else if (field == "class20") d.class20 = on;
    else throw std::runtime_error("no device field " + field);
    service.UpdateDevice(i, d);
}

}  // namespace

// The words must hold at least the command name, since w[0] is read before any check.
bool RunModemCommand(FrmMain& window, const std::vector<std::string>& w) {
    const std::string& c = w[0];
    if (c == "close") {
        FindWidget(Arg(w, 1))->close();
    } else if (c == "pick") {
        Pick(FindWidget(Arg(w, 1)), Arg(w, 2));
    } else if (c == "config") {
        PrintConfig();
    } else if (c == "device") {
        // A ModemMembers is made for each command over the main window's fax control, so the
        // device output shows what the control's members return.
        ModemMembers fax(window.FaxMan1());
        if (w.size() > 1) {
            PrintDevice(fax, std::stoi(w[1]));
        } else {
            // Without an index, the count line comes first, then one line for each modem from 0 to
            // count minus 1.
            const int count = fax.DeviceCount();
            Print("devices " + std::to_string(count));
            for (int i = 0; i < count; ++i) PrintDevice(fax, i);
        }
    } else if (c == "setdevice") {
        SetDevice(window, w);
    } else {
        // False leaves the words for the caller to handle otherwise.
        return false;
    }
    return true;
}

void AdvanceModemTimer(long ms) {
    // Nothing happens when the modem form is not loaded; otherwise its Timer1 is moved forward by
    // ms without real waiting.
    if (auto* form = dynamic_cast<ModemWindow*>(FindForm("fmConfig"))) form->Timer1().Advance(ms);
}

}  // namespace faxdesk
