// Sending, importing and cancelling through the control; devices, options and call progress.
#include <filesystem>
#include <fstream>

#include "control_fixture.h"

namespace {

using automation::Variant;
using fax_test::ControlTest;

// Gives every send-form member a valid value, so a test can break just one member and see that
// member's error.
void SetNextFax(ControlTest& t, automation::Dispatch& c) {
    c.put("FaxName", Variant("Bob"));
    c.put("FaxNumber", Variant("9,(555) 123-4567"));
    c.put("FaxCompany", Variant("Acme"));
    c.put("FaxComments", Variant("see attached"));
    c.put("FaxFiles", Variant("/faxes/a.fmf+/faxes/b.fmf"));
    c.put("FaxCoverPage", Variant("/covers/basic.cpe"));
    c.put("FaxResolution", Variant(int16_t(0)));
    c.put("FaxRetries", Variant(int16_t(2)));
    c.put("FaxRetryInterval", Variant(int32_t(300)));
    c.put("FaxDate", Variant("12-24-2026"));
    c.put("FaxTime", Variant("18:05"));
    c.put("FaxBanner", Variant("From: %s  To: %r"));
    c.put("UserName", Variant("Ann"));
    c.put("UserCompany", Variant("Corvane"));
    c.put("UserVoiceNumber", Variant("555-1000"));
    c.put("UserFaxNumber", Variant("555-1001"));
    c.put("FaxID", Variant("+1 555 1001"));
}

// The job the service receives carries each member as put, with FaxFiles split at "+".
TEST_F(ControlTest, SendFaxQueuesTheJobAsSet) {
    SetNextFax(*this, *control);
    Put("FaxQueue", Variant(int16_t(2)));
    Call("SendFax");
    ASSERT_EQ(service->SentJobs().size(), 1u);
    const fax::FaxJob job = service->SentJobs()[0];
    EXPECT_EQ(job.name, "Bob");
    EXPECT_EQ(job.number, "9,(555) 123-4567");
    EXPECT_EQ(job.files, (std::vector<std::string>{"/faxes/a.fmf", "/faxes/b.fmf"}));
    EXPECT_EQ(job.cover_page, "/covers/basic.cpe");
    EXPECT_EQ(job.resolution, 0);
    EXPECT_EQ(job.retries, 2);
    EXPECT_EQ(job.retry_interval_seconds, 300);
    EXPECT_EQ(job.date, "12-24-2026");
    EXPECT_EQ(job.time, "18:05");
    EXPECT_EQ(job.user_voice, "555-1000");
    EXPECT_EQ(job.station_id, "+1 555 1001");
    EXPECT_EQ(job.queue, 2);
    EXPECT_FALSE(job.port);
    // The pending log shows it.
    EXPECT_EQ(Get("LogEntries").to_i4(), 1);
    // FaxDate "12-24-2026" and FaxTime "18:05" come back in the pending log as the stamp
    // "2026-12-24 18:05:00".
    EXPECT_EQ(control->Rows()[0].send_at, "2026-12-24 18:05:00");
}

TEST_F(ControlTest, TheNextFaxIsNotRoutedByThePreviousOnesQueueOrPort) {
    SetNextFax(*this, *control);
    Put("FaxPort", Variant(int16_t(1)));
    Call("SendFax");
    // After a send, FaxPort reads -1, so a chosen port routes only that one fax.
    EXPECT_EQ(Get("FaxPort").to_i4(), -1);
    Call("SendFax");  // no queue or port chosen this time
    const auto jobs = service->SentJobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].port, 1);
    EXPECT_FALSE(jobs[1].port);
    EXPECT_FALSE(jobs[1].queue);
    EXPECT_EQ(jobs[1].name, "Bob");  // the other members stay
}

// Each case starts from a valid fax and breaks one member. Numbers that are empty or carry ";",
// CR/LF or text give 30003, and bad dates or times give 30006.
TEST_F(ControlTest, SendFaxRefusesWhatCannotBeDialledOrScheduled) {
    const struct {
        const char* member;
        const char* value;
        int error;
    } cases[] = {
        {"FaxNumber", "", 30003},
        {"FaxNumber", "555-1234;ATH1", 30003},
        {"FaxNumber", "555\r\nATD911", 30003},
        {"FaxNumber", "555 1234 ext. 5", 30003},
        {"FaxDate", "2026-12-24", 30006},
        {"FaxDate", "02-30-2026", 30006},
        {"FaxTime", "24:00", 30006},
        {"FaxTime", "6pm", 30006},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + "=" + c.value);
        SetNextFax(*this, *control);
        Put(c.member, Variant(c.value));
        EXPECT_EQ(ErrorOf([&] { Call("SendFax"); }), c.error);
    }
    // No refused case reaches the service or adds a pending row.
    EXPECT_TRUE(service->SentJobs().empty());
    EXPECT_EQ(Get("LogEntries").to_i4(), 0);
    // Out-of-range values fail at the put itself with 380, before any send.
    EXPECT_EQ(ErrorOf([&] { Put("FaxResolution", Variant(int16_t(2))); }), 380);
    EXPECT_EQ(ErrorOf([&] { Put("FaxRetries", Variant(int16_t(-1))); }), 380);
}

TEST_F(ControlTest, ImportFilesNamesAMissingInput) {
    // The process id in the name keeps concurrent test runs out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("faxctl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "a.txt") << "page";
    const std::string a = (dir / "a.txt").string(), b = (dir / "b.tif").string();
    // ImportFiles takes the output file first, then the input files joined by "+".
    Call("ImportFiles", {Variant((dir / "Fax0.fmf").string()), Variant(a)});
    ASSERT_EQ(service->Imports().size(), 1u);
    EXPECT_EQ(service->Imports()[0].second, std::vector<std::string>{a});
    std::string text;
    // b.tif was never written, so the call fails with 30004, its text names that path, and nothing
    // is imported.
    EXPECT_EQ(ErrorOf([&] { Call("ImportFiles", {Variant((dir / "Fax1.fmf").string()), Variant(a + "+" + b)}); }, &text),
              30004);
    EXPECT_NE(text.find(b), std::string::npos) << text;
    // An empty input list is refused as a bad value, 380.
    EXPECT_EQ(ErrorOf([&] { Call("ImportFiles", {Variant((dir / "Fax1.fmf").string()), Variant("")}); }), 380);
    EXPECT_EQ(service->Imports().size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST_F(ControlTest, DevicesThroughTheControl) {
    EXPECT_EQ(Get("DeviceCount").to_i4(), 0);
    Call("AddDevice", {Variant(int16_t(1))});
    Call("AddDevice", {Variant(int16_t(2))});
    const Variant d0(int16_t(0)), d1(int16_t(1));
    EXPECT_EQ(Get("DeviceCount").to_i4(), 2);
    EXPECT_EQ(GetAt("Devices", {d1}).to_string(), "Class 1 Modem on Port 2");
    EXPECT_EQ(GetAt("DevicePort", {d1}).to_i4(), 2);
    PutAt("DeviceClass2", {d0, Variant(true)});
    EXPECT_EQ(GetAt("Devices", {d0}).to_string(), "Class 1,2 Modem on Port 1");
    // The text before the first capital M is the class part, trailing blank included.
    const std::string description = GetAt("Devices", {d0}).to_string();
    EXPECT_EQ(description.substr(0, description.find('M')), "Class 1,2 ");
    PutAt("DeviceRecv", {d0, Variant(true)});
    PutAt("DeviceQueue", {d0, Variant(int16_t(3))});
    PutAt("DeviceInit", {d0, Variant("AT&F")});
    EXPECT_TRUE(service->Devices()[0].receive);
    EXPECT_EQ(service->Devices()[0].queue, 3);
    EXPECT_EQ(GetAt("DeviceInit", {d0}).to_string(), "AT&F");
    // Init and reset strings holding CR or other control bytes fail with 30005, and the stored
    // init stays "AT&F".
    EXPECT_EQ(ErrorOf([&] { PutAt("DeviceInit", {d0, Variant("ATZ\rATD911")}); }), 30005);
    EXPECT_EQ(ErrorOf([&] { PutAt("DeviceReset", {d0, Variant("AT\x01")}); }), 30005);
    EXPECT_EQ(service->Devices()[0].init, "AT&F");
    // A negative index and one past the end both raise 381.
    EXPECT_EQ(ErrorOf([&] { GetAt("DeviceQueue", {Variant(int16_t(-1))}); }), 381);
    EXPECT_EQ(ErrorOf([&] { GetAt("DevicePort", {Variant(int16_t(2))}); }), 381);
    // A second device on port 2 is refused with 30004.
    EXPECT_EQ(ErrorOf([&] { Call("AddDevice", {Variant(int16_t(2))}); }), 30004);
    // After this call the port 2 device sits at index 0, so the argument picks the port 1 device.
    Call("RemoveDevice", {Variant(int16_t(1))});
    EXPECT_EQ(GetAt("DevicePort", {d0}).to_i4(), 2);

    service->SetDetectablePorts({2, 3, 4});
    TakeEvents();
    Call("AutoDetect");
    // One device already uses port 2, so detecting ports 2, 3 and 4 brings the count to 3, not 4,
    // and raises ConfigurationDone once.
    EXPECT_EQ(Get("DeviceCount").to_i4(), 3);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"ConfigurationDone()"});
}

// ServerOption picks the option's name and ServerOptionSetting reads or writes its value. The name
// "autoreceive" finds "AutoReceive", so case does not matter.
TEST_F(ControlTest, ServerOptions) {
    Put("ServerOption", Variant("AutoReceive"));
    EXPECT_EQ(Get("ServerOptionSetting").to_string(), "OFF");
    Put("ServerOptionSetting", Variant("ON"));
    Put("ServerOption", Variant("BannerFont"));
    Put("ServerOptionSetting", Variant("Arial"));
    Put("ServerOption", Variant("autoreceive"));
    EXPECT_EQ(Get("ServerOptionSetting").to_string(), "ON");
    EXPECT_EQ(service->ServerOption("BannerFont"), "Arial");
}

TEST_F(ControlTest, CallProgressOfADevice) {
    Call("AddDevice", {Variant(int16_t(1))});
    TakeEvents();
    fax::DeviceStatus s;
    s.code = 2;
    s.text = "Initializing Modem";
    s.remote_id = "REMOTE\x1b[2J\r\nID";  // as the remote station sent it
    s.connect_speed = 14400;
    s.pages = 3;
    s.pages_sent = 1;
    s.percentage = 40;
    s.destination = "Bob";
    s.number = "555-1234";
    // Played by hand through the service's own interface, as the monitor's scripts play it.
    fax::FaxService& played = *service;
    // A zero timeout returns at once, and NoCalls means nothing is in progress.
    EXPECT_EQ(played.WaitUntilIdle(std::chrono::seconds(0)), fax::CallsWait::NoCalls);
    ASSERT_NE(played.Scripting(), nullptr);
    // Sets device 0's status with log id 42, which raises FaxStatus with the device and code.
    played.Scripting()->SetStatus(0, s, 42);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"FaxStatus(0, 2)"});
    const Variant d0(int16_t(0));
    EXPECT_EQ(GetAt("Status", {d0}).to_string(), "Initializing Modem");
    // The remote id passes through PlainText: ESC, CR and LF each become one blank.
    EXPECT_EQ(GetAt("StatusRemoteID", {d0}).to_string(), "REMOTE [2J  ID");
    EXPECT_EQ(GetAt("StatusConnectSpeed", {d0}).to_i4(), 14400);
    EXPECT_EQ(GetAt("StatusPages", {d0}).to_i4(), 3);
    EXPECT_EQ(GetAt("StatusPagesSent", {d0}).to_i4(), 1);
    EXPECT_EQ(GetAt("StatusPercentage", {d0}).to_i4(), 40);
    EXPECT_EQ(GetAt("StatusDestination", {d0}).to_string(), "Bob");
    EXPECT_EQ(GetAt("StatusNumber", {d0}).to_string(), "555-1234");
    // FaxLogID holds the log id given with the last status, and CancelFax takes it back to cancel
    // that fax.
    EXPECT_EQ(Get("FaxLogID").to_i4(), 42);
    Call("CancelFax", {Get("FaxLogID")});
    EXPECT_EQ(service->CancelledFaxes(), std::vector<std::int64_t>{42});
    // Only device 0 exists, so index 1 raises 381.
    EXPECT_EQ(ErrorOf([&] { GetAt("Status", {Variant(int16_t(1))}); }), 381);
}

// Each pair covers one branch of PlainText: plain ASCII, C0 and DEL, valid UTF-8, invalid lead
// bytes, a C1 control, and a cut-off sequence.
TEST(PlainText, RemoteTextsAreShownAsPlainText) {
    const std::pair<std::string, std::string> cases[] = {
        {"FAX 555", "FAX 555"},
        {"a\tb\x7f", "a b "},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"bad\xff\xfe", "bad??"},
        {"c1\xc2\x85x", "c1 x"},
        {"cut\xe2\x82", "cut??"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(fax::PlainText(in), out);
}

}  // namespace
