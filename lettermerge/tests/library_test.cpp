// The library cvnword as a host meets it, in real processes: registered into and removed from a
// registry file, described, and created by ProgID in corvhost.
#include <gtest/gtest.h>

#include <algorithm>

#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include "automation/registry.h"
#include "corvhost_process.h"
#include "cvnword_identity.h"

namespace {

// Each test gets a fresh temporary folder that holds its registry file and serves as corvhost's
// working directory.
class CvnwordLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Prepending "--registry <folder>/registry.ini" makes every run read and write this test's own
    // registry. The argument list is taken by value, so the caller's list stays unchanged.
    HostRun Corvhost(QStringList args) {
        args.prepend(m_dir.filePath("registry.ini"));
        args.prepend("--registry");
        // The folder is the working directory, which lets a script be named by its bare file name,
        // as probe.corvhost is below.
        return RunCorvhost(QString::fromUtf8(CORVHOST_PATH), args, m_dir.path());
    }

    QTemporaryDir m_dir;
};

TEST_F(CvnwordLibrary, RegisterDescribeUnregister) {
    const automation::Registry registry(m_dir.filePath("registry.ini").toStdString());
    const HostRun r = Corvhost({"--register", CVNWORD_LIBRARY});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto control = registry.find(cvnword::kLibrary.control.prog_id);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->clsid, "{0FDA734D-9274-48AF-955D-600A828E44EB}");
    EXPECT_EQ(control->name, "Cvnword Control");
    // The library is recorded by its absolute path, whatever path was given to --register.
    EXPECT_EQ(control->library, std::filesystem::absolute(CVNWORD_LIBRARY));

    // The records registering wrote, then the interfaces with their identifiers and help.
    const HostRun describe = Corvhost({"--describe", cvnword::kLibrary.control.prog_id});
    ASSERT_EQ(describe.exitCode, 0) << describe.err;
    const std::vector<std::string> lines = Lines(describe.out);
    // The describe output must start with these lines in this exact order; the events line further
    // down only has to appear somewhere.
    const std::vector<std::string> records = {
        "class CVNWORD.CvnwordCtrl.1 {0FDA734D-9274-48AF-955D-600A828E44EB} \"Cvnword Control\"",
        "  library " + std::filesystem::absolute(CVNWORD_LIBRARY).string(),
        "  threading Apartment",
        "  control not insertable",
        "  miscstatus 0x00020491",
        "  toolbox bitmap 1",
        "  typelib {64B0D725-4297-43F2-AD06-EC72E0EF0222} 1.0 CVNWORDLib locale 1033 helpfile \"cvnword.hlp\" "
        "\"cvnword ActiveX Control module\"",
        "  proppage {9E66E33F-161B-4AD5-8CF4-50CA98E6098D} CVNWORD.CvnwordPropPage.1 \"Cvnword Property Page\" "
        "threading Apartment",
        "interface _DCvnword {BCA7BEC3-3DF9-4145-869B-C18C5D11DDE2} \"Dispatch interface for Cvnword Control\"",
    };
    // Checked first so that the slice of the first records.size() lines below stays in range.
    ASSERT_GE(lines.size(), records.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(records.size())), records);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "events _DCvnwordEvents {2B3926A6-CBE5-4733-B780-2174351253E3} "
                        "\"Event interface for Cvnword Control\""),
              lines.end());
    // Method names are only checked for presence, not for their position in the output.
    EXPECT_NE(describe.out.find("SqlInit"), std::string::npos);
    EXPECT_NE(describe.out.find("MakeNewDocODBC"), std::string::npos);

    // Unregistering takes out the classes and type library 1.0; nothing else was there.
    const HostRun gone = Corvhost({"--unregister", CVNWORD_LIBRARY});
    ASSERT_EQ(gone.exitCode, 0) << gone.err;
    EXPECT_FALSE(registry.find(cvnword::kLibrary.control.prog_id));
    EXPECT_FALSE(registry.find(cvnword::kLibrary.property_page.clsid));
    EXPECT_TRUE(registry.type_libraries().empty());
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
    // One line per call; create and quit print nothing. SqlInit at -1 gives 1, and SqlInit then
    // SqlAdd at index 2 give 0. SqlAdd at 3, which was never initialised, gives 1, as does
    // SelectAdd 0. The void SetDebugMode prints "= empty".
    const std::vector<std::string> expected = {"= 1", "= 0", "= 0", "= 1", "= 1", "= empty"};
    EXPECT_EQ(Lines(r.out), expected);
}

}  // namespace
