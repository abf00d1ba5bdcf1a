// A test fixture that registers one control library in a registry of its own (in a temporary
// folder) and runs corvhost scripts against it as a real child process.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "corvhost_process.h"

class CorvhostLibraryTest : public ::testing::Test {
protected:
    explicit CorvhostLibraryTest(QString library) : m_library(std::move(library)) {}

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_registry = m_dir.filePath("registry.ini");
        const HostRun r = Corvhost({"--register", m_library});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // corvhost with the fixture's registry, run in the fixture's folder.
    HostRun Corvhost(QStringList args) {
        args.prepend(m_registry);
        args.prepend("--registry");
        return RunCorvhost(QString::fromUtf8(CORVHOST_PATH), args, m_dir.path());
    }
    // The script text run from a file.
    HostRun Script(const std::string& text) {
        std::ofstream(m_dir.filePath("script.txt").toStdString()) << text;
        return Corvhost({m_dir.filePath("script.txt")});
    }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    QString m_library;
    QTemporaryDir m_dir;
    QString m_registry;
};
