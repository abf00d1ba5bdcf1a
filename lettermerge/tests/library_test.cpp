// The library cvnword as a host meets it, in real processes: registered into and removed from a
// registry file, described, and created by ProgID in corvhost.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include "automation/registry.h"
#include "corvhost_process.h"
#include "cvnword_identity.h"

namespace {

class CvnwordLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    HostRun Corvhost(QStringList args) {
        args.prepend(m_dir.filePath("registry.ini"));
        args.prepend("--registry");
        return RunCorvhost(QString::fromUtf8(CORVHOST_PATH), args, m_dir.path());
    }

    QTemporaryDir m_dir;
};

TEST_F(CvnwordLibrary, RegisterDescribeUnregister) {
    const automation::Registry registry(m_dir.filePath("registry.ini").toStdString());
    const HostRun r = Corvhost({"--register", CVNWORD_LIBRARY});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto control = registry.find(cvnword::kControlProgId);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->clsid, "{0FDA734D-9274-48AF-955D-600A828E44EB}");
    EXPECT_EQ(control->name, "Cvnword Control");
    EXPECT_EQ(control->library, std::filesystem::absolute(CVNWORD_LIBRARY));

    const HostRun describe = Corvhost({"--describe", cvnword::kControlProgId});
    ASSERT_EQ(describe.exitCode, 0) << describe.err;
    const std::vector<std::string> lines = Lines(describe.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "class CVNWORD.CvnwordCtrl.1 {0FDA734D-9274-48AF-955D-600A828E44EB} "
                        "\"Cvnword Control\"");
    EXPECT_NE(describe.out.find("SqlInit"), std::string::npos);
    EXPECT_NE(describe.out.find("MakeNewDocODBC"), std::string::npos);

    const HostRun gone = Corvhost({"--unregister", CVNWORD_LIBRARY});
    ASSERT_EQ(gone.exitCode, 0) << gone.err;
    EXPECT_FALSE(registry.find(cvnword::kControlProgId));
}

TEST_F(CvnwordLibrary, CorvhostDrivesTheListsByProgId) {
    ASSERT_EQ(Corvhost({"--register", CVNWORD_LIBRARY}).exitCode, 0);
    {
        std::ofstream script(m_dir.filePath("probe.corvhost").toStdString());
        script << "create CVNWORD.CvnwordCtrl.1\n"
                  "call SqlInit -1 \"SELECT 1\"\n"
                  "call SqlInit 2 \"SELECT 1\"\n"
                  "call SqlAdd 2 \" FROM t\"\n"
                  "call SqlAdd 3 \"x\"\n"
                  "call SelectAdd 0 \"a\"\n"
                  "call SetDebugMode false\n"
                  "quit\n";
    }
    const HostRun r = Corvhost({"probe.corvhost"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::string> expected = {"= 1", "= 0", "= 0", "= 1", "= 1", "= empty"};
    EXPECT_EQ(Lines(r.out), expected);
}

}  // namespace
