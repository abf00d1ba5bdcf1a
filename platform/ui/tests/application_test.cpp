// The application object as a real process: an event handler that throws is reported on one
// line of standard error, and the program goes on to answer the next event and ends well.
#include <gtest/gtest.h>

#include <QProcess>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ThrowCase {
  const char* which;     // what throws: the window's click handler or a plain object's event
  const char* receiver;  // the class the report names
  const char* thrown;    // how the report names what was thrown
};

class ApplicationTest : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ApplicationTest, AThrowingHandlerIsReportedAndTheNextEventIsAnswered) {
  const ThrowCase& c = GetParam();
  QProcess process;
  process.start(QStringLiteral(THROWING_HANDLER_BIN), {QString::fromUtf8(c.which)});
  ASSERT_TRUE(process.waitForFinished(60000)) << "the program did not end";
  const std::string out = process.readAllStandardOutput().toStdString();
  const std::string err = process.readAllStandardError().toStdString();

  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err;
  EXPECT_EQ(process.exitCode(), 0) << err;
  EXPECT_EQ(out, "answered the right button at 30,40\n");
  // Qt may write notes of its own; the program's lines start with its name.
  std::vector<std::string> reports;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("corv_ui_throwing_handler:", 0) == 0) reports.push_back(line);
  const std::string report = std::string("corv_ui_throwing_handler: an event handler of ") +
                             c.receiver + " threw " + c.thrown +
                             "; the event is left unhandled and the program goes on";
  EXPECT_EQ(reports, std::vector<std::string>{report}) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Thrown, ApplicationTest,
    ::testing::Values(ThrowCase{"click-standard", "throwing_handler::ClickWindow",
                                "std::runtime_error: the picture file is gone"},
                      ThrowCase{"click-other", "throwing_handler::ClickWindow",
                                "an exception of type int"},
                      ThrowCase{"custom-event", "throwing_handler::Worker",
                                "std::logic_error: the worker has no page"}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) {
      std::string name = info.param.which;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

}  // namespace
