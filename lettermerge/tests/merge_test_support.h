// What the merge tests share: a control whose letters go to a temporary work folder and whose
// desktop opener only records, a scripted dialog service, a fresh database with a person table,
// templates and documents made by the test, and the letter read back.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cvnword_ctrl.h"
#include "docauto/template_builder.h"
#include "os/desktop_opener.h"
#include "os/recording_opener.h"
#include "test_databases.h"
#include "ui/dialogs.h"

namespace merge_test {

using os::RecordingOpener;

enum class Method { Ado, Odbc };
std::string MethodName(Method m);

// The letter as the merge left it.
struct Letter {
    std::string main, headers, footers;
    std::string variable(const std::string& name) const;
    std::filesystem::path path;
};

class MergeTest : public ::testing::Test {
public:
    std::filesystem::path Path(const std::string& name) const;

protected:
    void SetUp() override;

    // A fresh database of the driver with the table person(id, name, title, city, note, file);
    // false (and the test skipped) when the driver's server does not run.
    bool UseDatabase(samples::testing::Driver driver);
    void Execute(const std::string& sql);

    std::filesystem::path WriteTemplate(const docauto::TemplateBuilder& builder, const std::string& name);
    // A letter template with [name] split over runs in the body, [title] in the header, [city]
    // in the footer, a [Title] that no column fills, and the macro SetParameters declared.
    std::filesystem::path StandardTemplate(const std::string& name = "letter.dot",
                                           const std::string& footer = "[city] office");

    // Runs the merge with this test's data source and login.
    int32_t Merge(Method method, const std::string& templates, const std::string& document = "C:/docs/out.doc",
                  const std::string& updateSql = "UPDATE person SET city = 'done'");
    int32_t MergeWith(Method method, const std::string& templates, const std::string& dsn, const std::string& user,
                      const std::string& password);

    // The letters written to the work folder.
    std::vector<std::filesystem::path> LettersWritten() const;
    // The one letter the merge opened; fails the test when there is not exactly one.
    Letter OpenedLetter();
    std::string LogText() const;

    QTemporaryDir m_dir;
    RecordingOpener m_opener;
    ui::ScriptedDialogService m_dialogs;
    std::unique_ptr<ui::ScopedDialogService> m_dialogScope;
    std::unique_ptr<CCvnwordCtrl> m_control;
    samples::testing::DataSource m_source;
};

}  // namespace merge_test
