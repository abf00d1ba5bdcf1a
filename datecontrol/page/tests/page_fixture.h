// A real date control and its real property page in a real window, with scripted dialogs: the
// page is loaded from the control and applied to it as a property frame does.
#pragma once

#include <memory>

#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

#include "date_prop_page.h"
#include "date_prop_page_wnd.h"
#include "ovdate_ctrl.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/dialogs.h"
#include "ui/list_view.h"

class PageFixture : public ::testing::Test {
protected:
    void TearDown() override {
        page.deactivate();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Opens the page on the control, in the user locale `locale`.
    CovDatePropPageWnd& Open(const char* locale = "en_GB") {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        page.set_objects({control});
        EXPECT_NE(page.activate(&frame), nullptr);
        frame.resize(page.page_info().size);
        frame.show();
        return *page.Window();
    }
    ui::CheckBox& Box(int k) { return *dynamic_cast<ui::CheckBox*>(page.Window()->GetDlgItem(205 + k)); }
    ui::ListView& List() { return *dynamic_cast<ui::ListView*>(page.Window()->GetDlgItem(226)); }
    void Press(int id) { dynamic_cast<ui::Button&>(*page.Window()->GetDlgItem(id)).Click(); }
    void AnswerSpecialDate(const std::string& date, const std::string& description, bool ok = true) {
        ui::ScriptedDialogService::DialogAnswer answer;
        answer.caption = "Special Date";
        answer.action = ok ? ui::ScriptedDialogService::DialogAnswer::Action::Ok
                           : ui::ScriptedDialogService::DialogAnswer::Action::Cancel;
        if (!date.empty()) answer.fields.emplace_back(228, date);
        answer.fields.emplace_back(229, description);
        dialogs.QueueDialogAnswer(answer);
    }
    std::string SpecialDays() { return control->get("SpecialDays").to_string(); }

    ui::ScriptedDialogService dialogs;
    ui::ScopedDialogService scope{dialogs};
    std::shared_ptr<CovDateCtrl> control = std::make_shared<CovDateCtrl>();
    CovDatePropPage page;
    QWidget frame;
};
