// Devices, server options, imports and cancels of the control on the real engine.
#include <filesystem>

#include "service_fixture.h"

namespace fax_test {
namespace {

using DevicesTest = ServiceTest;

TEST_F(DevicesTest, AutoDetectFindsEveryLineAndRaisesConfigurationDone) {
    // Detection is expected to yield three devices, the last on port 3 (DevicePort at index 2).
    engine().set_line(3, "555-0103");
    Call("AutoDetect");
    Settle();
    EXPECT_NE(std::find(events.begin(), events.end(), "ConfigurationDone()"), events.end())
        << ::testing::PrintToString(events);
    ASSERT_EQ(Get("DeviceCount").to_i4(), 3);
    // Device indices are zero-based int16 values: index 0 is the modem on port 1.
    EXPECT_EQ(GetAt("Devices", {std::int16_t{0}}).to_string(), "Class 1 Modem on Port 1");
    EXPECT_EQ(GetAt("DevicePort", {std::int16_t{2}}).to_i4(), 3);

    // Settings go to the engine's store; a string of two lines is refused there and here.
    PutAt("DeviceInit", {std::int16_t{1}, std::string("ATE0V1")});
    PutAt("DeviceQueue", {std::int16_t{1}, std::int16_t{4}});
    EXPECT_EQ(engine().device(1).init, "ATE0V1");
    EXPECT_EQ(engine().device(1).queue, 4);
    // A value holding a newline is refused with 30005, and the stored init string stays as it was.
    EXPECT_EQ(ErrorOf([&] { PutAt("DeviceInit", {std::int16_t{1}, std::string("AT\nATH")}); }), 30005);
    EXPECT_EQ(engine().device(1).init, "ATE0V1");

    Call("RemoveDevice", {std::int16_t{3}});
    EXPECT_EQ(Get("DeviceCount").to_i4(), 2);
    std::string text;
    // Adding a port with no line, or one already present (port 1), fails with 30004, and the
    // message names the port.
    EXPECT_EQ(ErrorOf([&] { Call("AddDevice", {std::int16_t{9}}); }, &text), 30004);
    EXPECT_NE(text.find("port 9"), std::string::npos) << text;
    EXPECT_EQ(ErrorOf([&] { Call("AddDevice", {std::int16_t{1}}); }), 30004);
}

TEST_F(DevicesTest, AutoReceiveOffLetsTheCallFailAndOnLetsItThrough) {
    TwoDevices();
    const std::string page = WritePages("page.fmf", 1, fax::Resolution::Fine, 300);
    Put("ServerOption", std::string("autoreceive"));
    Put("ServerOptionSetting", std::string("OFF"));
    EXPECT_EQ(Get("ServerOptionSetting").to_string(), "OFF");
    EXPECT_EQ(ErrorOf([&] { Put("ServerOptionSetting", std::string("MAYBE")); }), 30004);
    Put("FaxNumber", std::string("555-0102"));
    Put("FaxFiles", page);
    Call("SendFax");
    Settle();
    // With autoreceive OFF the call gets one entry under 3 and none under 4.
    EXPECT_EQ(Entries(3), 1);  // failed: nobody answers
    EXPECT_EQ(Entries(4), 0);

    Put("ServerOptionSetting", std::string("ON"));
    Call("SendFax");
    Settle();
    // With autoreceive ON the same call leaves one entry each under 2 and 4.
    EXPECT_EQ(Entries(2), 1);
    EXPECT_EQ(Entries(4), 1);
    // Each fax is routed on its own: a port chosen for one does not stay for the next.
    Put("FaxPort", std::int16_t{2});
    Put("FaxNumber", std::string("555-0101"));
    Call("SendFax");
    Settle();
    // After sending, FaxPort reads -1 again, so the port chosen above applied to that fax alone.
    EXPECT_EQ(Get("FaxPort").to_i4(), -1);
    EXPECT_EQ(Entries(2), 2);
    Put("Log", std::int16_t(2));
    // The second entry under 2 is the fax just routed, and it went out on port 2.
    EXPECT_EQ(GetAt("LogPort", {std::int32_t{1}}).to_i4(), 2);
}

TEST_F(DevicesTest, CancelTakesAQueuedFaxOut) {
    TwoDevices();
    Put("FaxNumber", std::string("555-0102"));
    Put("FaxFiles", WritePages("page.fmf", 1, fax::Resolution::Fine, 300));
    // A scheduled date and time keep the fax queued, so it can still be cancelled.
    Put("FaxDate", std::string("12-24-2026"));
    Put("FaxTime", std::string("08:00"));
    Call("SendFax");
    Settle();
    Put("Log", std::int16_t(0));
    const std::int32_t id = GetAt("LogEntryID", {std::int32_t{0}}).to_i4();
    Call("CancelFax", {id});
    Settle();
    EXPECT_EQ(Entries(0), 0);
    EXPECT_EQ(Entries(3), 1);
    // Cancelling the same id again fails with 30004.
    EXPECT_EQ(ErrorOf([&] { Call("CancelFax", {id}); }), 30004);
}

TEST_F(DevicesTest, ImportFilesWritesOneFaxFileOrNothing) {
    // The form feed splits the text into two pages; with the two-page scan the joined file has 4.
    const std::string text = WriteText("note.TXT", "Line one\n\fPage two\n");
    const std::string pages = WritePages("scan.fmf", 2, fax::Resolution::Normal, 200);
    const std::string out = folder + "/joined.fmf";
    // Inputs are joined with "+" in one string.
    Call("ImportFiles", {out, text + "+" + pages});
    {
        fax::FaxFileReader reader(out);
        EXPECT_EQ(reader.page_count(), 4);
        // The last page comes from the Normal scan yet reads back as Fine.
        EXPECT_EQ(reader.info(3).resolution, fax::Resolution::Fine);
    }

    struct Case {
        std::string target, inputs, named;
    };
    const std::string missing = folder + "/missing.tif";
    const std::string corrupt = WriteText("corrupt.tif", "II*\x00 not a tiff at all");
    // Each case must fail with 30004, name the failing path, and leave no target file.
    const Case cases[] = {
        {folder + "/a.fmf", text + "+" + missing, missing},
        {folder + "/b.fmf", corrupt, corrupt},
        {folder + "/no/such/folder/c.fmf", text, folder + "/no/such/folder"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(ErrorOf([&] { Call("ImportFiles", {c.target, c.inputs}); }, &message), 30004) << c.inputs;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_FALSE(std::filesystem::exists(c.target)) << c.target;
    }
    // An empty target is refused with 380.
    EXPECT_EQ(ErrorOf([&] { Call("ImportFiles", {std::string(""), text}); }), 380);
    // A failed import leaves an existing fax file as it was.
    std::string message;
    EXPECT_EQ(ErrorOf([&] { Call("ImportFiles", {out, missing}); }, &message), 30004);
    fax::FaxFileReader reader(out);
    EXPECT_EQ(reader.page_count(), 4);
}

}  // namespace
}  // namespace fax_test
