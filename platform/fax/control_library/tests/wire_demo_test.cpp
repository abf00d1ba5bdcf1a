// The demonstration script on the real engine, as a person runs it: corvhost with the control
// library, two lines auto-detected, a fax sent across, the grid saved as a picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include "corvhost_process.h"

namespace {

TEST(WireDemo, SendsAcrossTheExchangeAndShowsCompletedAndReceivedRows) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVHOST", CORVHOST_PATH);
    env.insert("FAX_CONTROL_LIBRARY", FAX_CONTROL_LIBRARY);
    run.setProcessEnvironment(env);
    run.start("/bin/sh", {QString(FAX_DEMO_DIR) + "/wire-send", ".", out.path()});
    ASSERT_TRUE(run.waitForFinished(120000));
    const std::string text = run.readAllStandardOutput().toStdString();
    ASSERT_EQ(run.exitCode(), 0) << text << run.readAllStandardError().toStdString();
    const auto lines = Lines(text);
    auto index_of = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const auto end = static_cast<long>(lines.size());
    EXPECT_LT(index_of("event ConfigurationDone()"), end) << text;
    EXPECT_LT(index_of("= \"Class 1 Modem on Port 2\""), end) << text;
    // The sender's statuses in order, the receiver answering, the fax arriving.
    EXPECT_LT(index_of("event FaxStatus(0, 2)"), index_of("event FaxStatus(0, 3)")) << text;
    EXPECT_LT(index_of("event FaxStatus(0, 3)"), index_of("event FaxStatus(1, 21)")) << text;
    EXPECT_LT(index_of("event FaxStatus(1, 21)"), index_of("event FaxStatus(0, 9)")) << text;
    EXPECT_LT(index_of("event FaxStatus(0, 9)"), index_of("event FaxStatus(0, 16)")) << text;
    EXPECT_LT(index_of("event FaxReceived(2)"), end) << text;
    EXPECT_LT(index_of("= \"555-0101\""), end) << text;  // the remote id the receiver saw
    EXPECT_EQ(text.find("error"), std::string::npos) << text;

    const QImage grid(out.filePath("fax-wire-grid.png"));
    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(grid.width(), 900);
    // Two rows of text under the header, nothing under them.
    auto dark_in_band = [&](int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 500; ++x) dark += qGray(grid.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_GT(dark_in_band(20, 34), 50);
    EXPECT_GT(dark_in_band(36, 50), 50);
    EXPECT_EQ(dark_in_band(60, 200), 0);
    QFile::remove(QString(SNAPSHOT_DIR) + "/fax-wire-grid.png");
    QFile::copy(out.filePath("fax-wire-grid.png"), QString(SNAPSHOT_DIR) + "/fax-wire-grid.png");
    QFile::remove(QString(SNAPSHOT_DIR) + "/received.tif");
    QFile::copy(out.filePath("received.tif"), QString(SNAPSHOT_DIR) + "/received.tif");
}

}  // namespace
