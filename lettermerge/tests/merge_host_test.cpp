// The merge as a host drives it: the library created by ProgID in corvhost, the statement lists
// filled, the template dialog answered by the script, the letter written to the work folder
// and handed to the desktop (a recording stand-in for xdg-open on the child's PATH).
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "corvhost_process.h"
#include "docauto/application.h"
#include "docauto/template_builder.h"
#include "odbc_session.h"
#include "test_databases.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MergeInHost, ScriptAnswersTheTemplateDialog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = dir.path().toStdString();
    auto source = samples::testing::fresh_database(samples::testing::Driver::SQLite);
    ASSERT_TRUE(source);
    samples::docbase::OdbcSession(samples::docbase::dsn_connection_text(source->dsn, "", ""))
        .execute("CREATE TABLE person (name VARCHAR(20))");
    samples::docbase::OdbcSession(samples::docbase::dsn_connection_text(source->dsn, "", ""))
        .execute("INSERT INTO person VALUES ('Ann')");
    fs::create_directories(root / "templates");
    docauto::TemplateBuilder().paragraph("Beta for [name]").declare_macro("SetParameters").save(root / "templates/Beta.dot");
    docauto::TemplateBuilder().paragraph("Alpha").declare_macro("SetParameters").save(root / "templates/Alpha.dot");

    // The desktop's opener is not installed here: a stand-in records what it was asked to open.
    fs::create_directories(root / "fake-desktop");
    {
        std::ofstream opener(root / "fake-desktop/xdg-open");
        opener << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << (root / "opened.txt").string() << "\"\n";
    }
    fs::permissions(root / "fake-desktop/xdg-open", fs::perms::owner_all);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", QString::fromStdString((root / "fake-desktop").string()) + ":" + env.value("PATH"));
    env.insert("XDG_CACHE_HOME", QString::fromStdString((root / "cache").string()));
    const QStringList registry = {"--registry", QString::fromStdString((root / "registry.ini").string())};
    ASSERT_EQ(RunCorvhost(CORVHOST_PATH, registry + QStringList{"--register", CVNWORD_LIBRARY}, dir.path(), env).exitCode, 0);

    const std::string templates = (root / "templates").string();
    {
        std::ofstream script(root / "merge.corvhost");
        script << "create CVNWORD.CvnwordCtrl.1\n"
                  "call SqlInit 0 \"SELECT name FROM person\"\n"
                  "call SelectInit 0 \"name\"\n"
                  "answer-dialog \"Select Template\" \"Beta\" ok\n"
                  "call MakeNewDocODBC \"" << templates << "\" \"doc\" \"" << source->dsn << "\" \"upd\" \"\" \"\"\n"
                  "answer-dialog \"Select Template\" \"Alpha\" cancel\n"
                  "call MakeNewDoc \"" << templates << "/\" \"doc\" \"" << source->dsn << "\" \"upd\" \"\" \"\"\n"
                  "quit\n";
    }
    const HostRun run = RunCorvhost(CORVHOST_PATH, registry + QStringList{"merge.corvhost"}, dir.path(), env);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<std::string> expected = {
        "= 0", "= 0",
        "dialog \"Select Template\" items \"Alpha\" \"Beta\" select \"Beta\" ok -> 1", "= 0",
        "dialog \"Select Template\" items \"Alpha\" \"Beta\" select \"Alpha\" cancel -> 2", "= 2"};
    EXPECT_EQ(Lines(run.out), expected) << run.err;

    // The opener runs detached from the host: its record is awaited, not read at once.
    const fs::path letter = root / "cache/corvane/letters/Beta 1.docx";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Read(root / "opened.txt") != letter.string() + "\n" && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Read(root / "opened.txt"), letter.string() + "\n");
    docauto::Application reader;
    EXPECT_EQ(reader.documents().open(letter).text(), "Beta for Ann\r");
}

}  // namespace
