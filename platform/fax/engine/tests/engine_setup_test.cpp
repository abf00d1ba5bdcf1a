// The engine's folder, devices, options and the checks on what callers hand it.
#include "engine_fixture.h"

#include "fax/engine/log_fields.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace fax_test {
namespace {

using fax::EngineErrc;

// Returns the code of a thrown EngineError, or a value-initialised EngineErrc when the call
// returns normally. Exceptions of any other type pass straight through to the test.
template <typename F>
EngineErrc error_of(F&& f) {
    try {
        f();
    } catch (const fax::EngineError& e) {
        return e.code();
    }
    return EngineErrc{};
}

// Same shape as error_of, but yields the error's text, or an empty string when nothing was thrown.
template <typename F>
std::string message_of(F&& f) {
    try {
        f();
    } catch (const fax::EngineError& e) {
        return e.what();
    }
    return {};
}

// The fixture's engine still holds the folder, so a second engine on it must fail. Both engines
// live in this process, so the holder named in the message is this test's own pid.
TEST_F(EngineTest, SecondEngineOnTheFolderIsRefusedAndNamesTheHolder) {
    fax::EngineOptions options;
    options.folder = engine->folder();
    options.clock = &clock;
    options.preparer = std::make_shared<fax::FaxFileOnlyPreparer>();
    const std::string message = message_of([&] { fax::FaxEngine second(options); });
    EXPECT_NE(message.find("is in use by process " + std::to_string(::getpid())), std::string::npos) << message;
    EXPECT_EQ(error_of([&] { fax::FaxEngine second(options); }), EngineErrc::FolderInUse);

    struct stat st {};
    ASSERT_EQ(::stat(engine->folder().c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits, leaving only the permission bits to compare with
    // 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_directory(engine->folder() + "/received"));

    engine.reset(); // the lock goes with the engine
    // With the first engine gone, the same options open the folder without error.
    EXPECT_NO_THROW(fax::FaxEngine again(options));
}

TEST(ServerFolderPath, FollowsTheEnvironment) {
    {
        os_test::ScopedEnv dir("CORVANE_FAX_DIR", "/srv/fax");
        EXPECT_EQ(fax::ServerFolder::default_path(), "/srv/fax");
    }
    // With CORVANE_FAX_DIR cleared, the default path falls back to XDG_DATA_HOME followed by
    // corvane/fax.
    os_test::ScopedEnv dir("CORVANE_FAX_DIR", std::nullopt);
    os_test::ScopedEnv data("XDG_DATA_HOME", "/home/u/data");
    EXPECT_EQ(fax::ServerFolder::default_path(), "/home/u/data/corvane/fax");
}

// device() and status() take a 0-based index, while add_device and remove_device take a port. With
// two devices, index 2 and index -1 are both out of range. The description joins the classes with
// commas, so class 1 plus class 2 reads "Class 1,2".
TEST_F(EngineTest, DevicesAddRemoveAndDescribeThemselves) {
    ASSERT_EQ(engine->device_count(), 2);
    const fax::DeviceInfo first = engine->device(0);
    EXPECT_EQ(first.port, 1);
    EXPECT_TRUE(first.class1);
    EXPECT_FALSE(first.class2);
    EXPECT_FALSE(first.class20);
    EXPECT_EQ(first.description(), "Class 1 Modem on Port 1");
    fax::DeviceInfo both = first;
    both.class2 = true;
    EXPECT_EQ(both.description(), "Class 1,2 Modem on Port 1");

    // Port 9 has no line. Port 1 already has a device. Port 9 has no device to remove.
    EXPECT_EQ(error_of([&] { engine->add_device(9); }), EngineErrc::NoSuchLine);
    EXPECT_EQ(error_of([&] { engine->add_device(1); }), EngineErrc::DeviceExists);
    EXPECT_EQ(error_of([&] { engine->remove_device(9); }), EngineErrc::NoSuchDevice);
    EXPECT_EQ(error_of([&] { engine->device(2); }), EngineErrc::NoSuchDevice);
    EXPECT_EQ(error_of([&] { engine->status(-1); }), EngineErrc::NoSuchDevice);

    // Removing port 1's device shifts port 2's device down to index 0.
    engine->remove_device(1);
    ASSERT_EQ(engine->device_count(), 1);
    EXPECT_EQ(engine->device(0).port, 2);
}

// Only port 2 has a device before detection, and that device carries a non-default queue and init
// string. Detection has to add ports 1 and 3 and report completion exactly once.
TEST_F(EngineTest, AutoDetectProbesEveryLineAndReportsConfigurationDone) {
    engine->remove_device(1);
    fax::DeviceInfo kept = engine->device(0);
    kept.queue = 4;
    kept.init = "AT&F";
    engine->set_device(0, kept);

    engine->auto_detect();
    settle();
    EXPECT_EQ(listener.count("configured"), 1);
    ASSERT_EQ(engine->device_count(), 3);
    for (int i = 0; i < 3; ++i) {
        const fax::DeviceInfo d = engine->device(i);
        EXPECT_EQ(d.port, i + 1);
        EXPECT_TRUE(d.class1 && !d.class2 && !d.class20) << d.description();
    }
    // A device that was there keeps its settings.
    EXPECT_EQ(engine->device(1).queue, 4);
    // The port 2 device now sits at index 1, between the new devices on ports 1 and 3.
    EXPECT_EQ(engine->device(1).init, "AT&F");
}

// export_line needs a port that has a line but no device: port 9 has no line and port 1 already
// has a device, so only port 3 qualifies.
TEST_F(EngineTest, ExportedLineIsAClassOneModemOnATerminal) {
    EXPECT_EQ(error_of([&] { engine->export_line(9); }), EngineErrc::NoSuchLine);
    EXPECT_EQ(error_of([&] { engine->export_line(1); }), EngineErrc::DeviceExists);
    const std::string path = engine->export_line(3);
    EXPECT_EQ(engine->export_line(3), path); // the same terminal again
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0) << path;
    // The length is 12: eleven characters of AT+FCLASS=? plus the CR that ends the command.
    ASSERT_EQ(::write(fd, "AT+FCLASS=?\r", 12), 12);
    std::string reply;
    char buf[256];
    // Polls at most 100 times for 50 ms each, about 5 seconds in all, stopping as soon as OK has
    // arrived.
    for (int i = 0; i < 100 && reply.find("OK") == std::string::npos; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) reply.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // This is the same class list that the modem interpreter gives for AT+FCLASS=?.
    EXPECT_NE(reply.find("0,1,1.0"), std::string::npos) << reply;
}

// A CR inside an init string could smuggle a second command such as a dial, and a trailing LF is
// refused as well.
TEST_F(EngineTest, ModemStringsAndLineNumbersAreChecked) {
    fax::DeviceInfo d = engine->device(0);
    d.init = "ATZ\rATDT5550102";
    EXPECT_EQ(error_of([&] { engine->set_device(0, d); }), EngineErrc::BadModemString);
    d.init = "AT";
    d.reset = "ATZ\n";
    EXPECT_EQ(error_of([&] { engine->set_device(0, d); }), EngineErrc::BadModemString);
    // The refused value does not stay: reset still reads ATZ.
    EXPECT_EQ(engine->device(0).reset, "ATZ");
    EXPECT_EQ(error_of([&] { engine->set_line(4, "555;rm"); }), EngineErrc::BadLineNumber);
    EXPECT_EQ(error_of([&] { engine->set_line(4, ""); }), EngineErrc::BadLineNumber);
    // Neither refused number added a line, so the count is still the fixture's 3.
    EXPECT_EQ(engine->lines().size(), 3u);
}

TEST_F(EngineTest, LineNumbersReadBackAfterARestartAsTheyWereSet) {
    // A number set with blanks at its ends read back without them, and one of blanks alone,
    // taken by set_line, was not read back at all: the line was gone after a restart.
    engine->set_line(4, "  555-0104 ");
    // Blanks alone trim to nothing, and a tab is refused rather than trimmed.
    EXPECT_EQ(error_of([&] { engine->set_line(5, "   "); }), EngineErrc::BadLineNumber);
    EXPECT_EQ(error_of([&] { engine->set_line(5, "555\t"); }), EngineErrc::BadLineNumber);
    const auto before = engine->lines();
    engine.reset();
    // start_engine sees the lines read back from the folder and skips the fixture's setup, so the
    // comparison covers only what was stored.
    start_engine();
    const auto after = engine->lines();
    ASSERT_EQ(after.size(), 4u);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].port, before[i].port);
        EXPECT_EQ(after[i].number, before[i].number);
    }
    EXPECT_EQ(after[3].number, "555-0104");
}

// Option names match in any letter case. BannerFont and BannerSize have defaults the fixture never
// set. A refused value or an unknown name leaves the stored value unchanged, so AutoReceive still
// reads ON.
TEST_F(EngineTest, ServerOptionsKnowTheirNamesAndValues) {
    EXPECT_EQ(engine->server_option("autoreceive"), "ON");
    EXPECT_EQ(engine->server_option("BannerFont"), "Arial");
    EXPECT_EQ(engine->server_option("BANNERSIZE"), "12");
    engine->set_server_option("BannerSize", "10");
    EXPECT_EQ(engine->server_option("BannerSize"), "10");
    EXPECT_EQ(error_of([&] { engine->set_server_option("BannerSize", "ten"); }), EngineErrc::BadOptionValue);
    EXPECT_EQ(error_of([&] { engine->set_server_option("AutoReceive", "YES"); }), EngineErrc::BadOptionValue);
    EXPECT_EQ(error_of([&] { engine->server_option("Speaker"); }), EngineErrc::UnknownOption);
    EXPECT_EQ(error_of([&] { engine->set_server_option("Speaker", "ON"); }), EngineErrc::UnknownOption);
    EXPECT_EQ(engine->server_option("AutoReceive"), "ON");
}

// Each case names the test instance, changes one thing in an otherwise valid job, and gives the
// error expected for it.
struct BadJob {
    const char* name;
    std::function<void(fax::FaxJob&, EngineTest&)> spoil;
    EngineErrc error;
};


class SendFaxCheckTest : public EngineTest, public ::testing::WithParamInterface<BadJob> {};

// The job starts valid, addressed to a port that has a device and carrying one fine page, so the
// only fault is the one the case adds. A refusal must leave no log row, no "added" event and no
// file under outgoing.
TEST_P(SendFaxCheckTest, BadJobIsRefusedAndNothingIsQueued) {
    const BadJob c = GetParam();
    fax::FaxJob job = job_to("555-0102", {fax_file("one.tif", 1)});
    c.spoil(job, *this);
    EXPECT_EQ(error_of([&] { engine->send_fax(job); }), c.error);
    settle();
    EXPECT_TRUE(engine->logs({}).empty());
    EXPECT_EQ(listener.count("added"), 0);
    // Nothing half-made is left among the outgoing pages.
    EXPECT_TRUE(std::filesystem::is_empty(engine->folder() + "/outgoing"));
}

// Some faults surface only when the job is prepared: a page of the wrong width, a job resolution
// of 0 for a page written at fine resolution, or a file that is not a TIFF.
INSTANTIATE_TEST_SUITE_P(
    Jobs, SendFaxCheckTest,
    ::testing::Values(
        BadJob{"LetterInNumber", [](fax::FaxJob& j, EngineTest&) { j.recipient_fax = "555-01O2"; },
               EngineErrc::BadDialNumber},
        BadJob{"ModemCommandInNumber", [](fax::FaxJob& j, EngineTest&) { j.recipient_fax = "5550102;ATH"; },
               EngineErrc::BadDialNumber},
        BadJob{"EmptyNumber", [](fax::FaxJob& j, EngineTest&) { j.recipient_fax.clear(); },
               EngineErrc::BadDialNumber},
        BadJob{"MissingFile", [](fax::FaxJob& j, EngineTest&) { j.files.push_back("/nonexistent/page.tif"); },
               EngineErrc::FileUnreadable},
        BadJob{"FolderAsFile", [](fax::FaxJob& j, EngineTest&) { j.files = {"/tmp"}; }, EngineErrc::FileUnreadable},
        BadJob{"NoFilesNoCover", [](fax::FaxJob& j, EngineTest&) { j.files.clear(); }, EngineErrc::NothingToSend},
        BadJob{"MissingCoverPage", [](fax::FaxJob& j, EngineTest&) { j.cover_page = "/nonexistent/cover.pg"; },
               EngineErrc::FileUnreadable},
        BadJob{"ImpossibleDate", [](fax::FaxJob& j, EngineTest&) { j.date = "02-30-2027"; }, EngineErrc::BadDateTime},
        BadJob{"DateInOtherForm", [](fax::FaxJob& j, EngineTest&) { j.date = "2026-12-20"; }, EngineErrc::BadDateTime},
        BadJob{"BadTime", [](fax::FaxJob& j, EngineTest&) { j.time = "24:00"; }, EngineErrc::BadDateTime},
        BadJob{"Resolution2", [](fax::FaxJob& j, EngineTest&) { j.resolution = 2; }, EngineErrc::BadJobValue},
        BadJob{"NegativeRetries", [](fax::FaxJob& j, EngineTest&) { j.retries = -1; }, EngineErrc::BadJobValue},
        BadJob{"StationIdWithControl", [](fax::FaxJob& j, EngineTest&) { j.station_id = "555\x1b[2J"; },
               EngineErrc::BadJobValue},
        BadJob{"PortWithoutDevice", [](fax::FaxJob& j, EngineTest&) { j.port = 3; }, EngineErrc::NoSuchDevice},
        BadJob{"QueueWithoutDevice", [](fax::FaxJob& j, EngineTest&) { j.queue = 5; }, EngineErrc::NoSuchQueue},
        BadJob{"PageNotFaxWidth",
               [](fax::FaxJob& j, EngineTest& t) {
                   const std::string wide = t.folder / "wide.tif";
                   // The page is 2550 pixels wide instead of the default 1728 that write_pages
                   // uses.
                   write_pages(wide, {test_page(0, 100)}, 196, 2550);
                   j.files = {wide};
               },
               EngineErrc::PreparationFailed},
        BadJob{"PageAtOtherResolution", [](fax::FaxJob& j, EngineTest&) { j.resolution = 0; },
               EngineErrc::PreparationFailed},
        BadJob{"NotATiff",
               [](fax::FaxJob& j, EngineTest& t) {
                   // The file exists and is regular, so it gets past the readability check and
                   // fails only in preparation.
                   os_test::write_text(t.folder / "note.tif", "not a picture");
                   j.files = {t.folder / "note.tif"};
               },
               EngineErrc::PreparationFailed}),
    [](const auto& info) { return std::string(info.param.name); });

// Field names are aliases that resolve onto store expressions in any letter case. Each of the 22
// columns must resolve by its name and give an expression the store accepts.
TEST_F(EngineTest, FilterFieldsResolveOntoTheStoreWithValuesBound) {
    fax::FaxJob job = job_to("555-0102", {fax_file("one.tif", 1)});
    job.recipient_name = "O'Brien \"Junior\"";
    job.date = "12-20-2026";
    const auto id = engine->send_fax(job);
    engine->send_fax(job_to("555-0102", {fax_file("two.tif", 2)}));
    settle();

    const fax::FieldResolver resolve = fax::log_field_resolver();
    const auto field = [&](const char* name) {
        const auto f = resolve(name);
        EXPECT_TRUE(f) << name;
        return f.value_or(fax::FilterField{});
    };
    for (const char* name : {"LOG", "log", "FromLine", "DestName", "destname", "ToCompany", "DestFax", "SentDate",
                             "SendDate", "Duration", "RetryCount", "Priority"})
        EXPECT_TRUE(resolve(name)) << name;
    EXPECT_FALSE(resolve("Password"));
    EXPECT_FALSE(resolve("recipient_name")); // store columns are not field names
    ASSERT_EQ(fax::log_columns().size(), 22u);
    for (const auto& column : fax::log_columns()) {
        EXPECT_TRUE(resolve(column.name)) << column.name;
        EXPECT_NO_THROW(engine->logs({column.field.sql_expr + " IS NOT NULL", {}})) << column.name;
    }

    // The name holds both kinds of quote, and because it is bound as a parameter it matches
    // exactly, with no escaping.
    const auto by_name = engine->logs({field("DestName").sql_expr + " = ?", {std::string("O'Brien \"Junior\"")}});
    ASSERT_EQ(by_name.size(), 1u);
    EXPECT_EQ(by_name[0].id, id);
    // The two jobs differ in state value: one row has 1 and the other has 16.
    EXPECT_EQ(engine->logs({field("LOG").sql_expr + " = ?", {std::int64_t{1}}}).size(), 1u);
    EXPECT_EQ(engine->logs({field("LOG").sql_expr + " = ?", {std::int64_t{16}}}).size(), 1u);
    // The job date 12-20-2026 is stored in a form SQL date() turns into 2026-12-20. Only the first
    // job carried that date.
    EXPECT_EQ(engine->logs({"date(" + field("SendDate").sql_expr + ") = ?", {std::string("2026-12-20")}}).size(), 1u);
    EXPECT_EQ(engine->logs({field("Duration").sql_expr + " > ?", {0.1}}).size(), 2u);
}

} // namespace
} // namespace fax_test
