// A long log read into the grid a slice at a time on the real store: the window thread keeps
// processing events, the rows arrive whole and in order, a query changed while loading never
// mixes with the old one, a change during the reading is taken when it is complete, and a
// store that fails in the middle leaves what was shown and says why.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

#include "service_fixture.h"
#include "fax/engine/log_store.h"

namespace {

using automation::Variant;

constexpr int kEntries = 20000;

// Entries 1..kEntries: every third one completed, the others failed or received in turn.
std::vector<fax::engine::LogEntry> LongLog() {
    std::vector<fax::engine::LogEntry> entries(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        auto& e = entries[i];
        const int n = i + 1;
        e.state = n % 3 == 0 ? fax::LogState::Completed
                             : (n % 3 == 1 ? fax::LogState::Failed : fax::LogState::Received);
        e.recipient_name = "Recipient " + std::to_string(n);
        e.recipient_fax = "555-" + std::to_string(1000 + n % 9000);
        e.send_date = "2026-12-01 10:00:00";
        e.sent_date = "2026-12-01 10:05:00";
        e.files = {"/faxes/fax" + std::to_string(n) + ".tif"};
    }
    return entries;
}

// Runs a statement on the store through a connection of its own, as another program would.
void OnTheStore(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class LoadingTest : public fax_test::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        store = folder + "/server/faxserver.sqlite";
        fax::LogStore(store).add_logs(LongLog());
        host.resize(640, 300);
        ASSERT_NE(control->create_window(&host), nullptr);
        control->set_extent({640, 300});
        host.show();
    }
    void TearDown() override {
        control->destroy_window();
        ServiceTest::TearDown();
    }

    // Runs the event loop until the reading ends, checking the rows after every turn; the
    // number of turns the loop took.
    template <class Check>
    int LoadToTheEnd(Check&& check) {
        int turns = 0;
        while (control->LogLoading() && turns < 100000) {
            QCoreApplication::processEvents();
            ++turns;
            check();
        }
        EXPECT_FALSE(control->LogLoading());
        return turns;
    }
    // Every row meets `kind_ok`, in rising id order.
    void ExpectRowsOf(const std::function<bool(const fax::service::LogEntry&)>& kind_ok) {
        std::int64_t last = 0;
        for (const auto& e : control->Rows()) {
            ASSERT_TRUE(kind_ok(e)) << "entry " << e.id << " of log " << e.kind;
            ASSERT_GT(e.id, last);
            last = e.id;
        }
    }

    std::string store;
    QWidget host;
};

TEST_F(LoadingTest, ALongLogArrivesWholeInOrderWhileTheWindowThreadRuns) {
    int ticks = 0;
    QTimer meter;
    meter.setInterval(1);
    QObject::connect(&meter, &QTimer::timeout, [&] { ++ticks; });
    meter.start();

    Put("LogQuery", Variant("LOG>=1"));
    Put("Log", Variant(int16_t(5)));
    const int first = Get("LogEntries").to_i4();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, kEntries) << "the first slice is shown, the rest follows";
    EXPECT_TRUE(control->LogLoading());
    Put("LogSelectedRow", Variant(int32_t(3)));  // chosen while the rest arrives

    const int turns = LoadToTheEnd([] {});
    EXPECT_GT(turns, 1);
    EXPECT_GT(ticks, 0) << "the timer ran while the log loaded";
    ASSERT_EQ(Get("LogEntries").to_i4(), kEntries);
    for (int r = 0; r < kEntries; ++r) ASSERT_EQ(control->Rows()[r].id, r + 1);
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 3);
    EXPECT_EQ(GetAt("LogToName", {Variant(int32_t(kEntries - 1))}).to_string(),
              "Recipient " + std::to_string(kEntries));
    EXPECT_EQ(control->LogLoadError(), "");
}

TEST_F(LoadingTest, AQueryChangedWhileLoadingReplacesTheOldRowsAtOnce) {
    Put("LogQuery", Variant("LOG>=1"));
    Put("Log", Variant(int16_t(5)));
    ASSERT_TRUE(control->LogLoading());
    QCoreApplication::processEvents();  // a slice or two of the old query

    Put("LogQuery", Variant("LOG=4"));  // completed: every third entry
    const auto completed = [](const fax::service::LogEntry& e) { return e.kind == fax::kLogCompleted; };
    ExpectRowsOf(completed);
    LoadToTheEnd([&] { ExpectRowsOf(completed); });
    ASSERT_EQ(Get("LogEntries").to_i4(), kEntries / 3);
    EXPECT_EQ(control->Rows().back().id, kEntries / 3 * 3);

    // A log view chosen while a query loads: the same.
    Put("LogQuery", Variant("LOG>=1"));
    Put("Log", Variant(int16_t(3)));  // failed
    const auto failed = [](const fax::service::LogEntry& e) { return e.kind == fax::kLogFailed; };
    LoadToTheEnd([&] { ExpectRowsOf(failed); });
    EXPECT_EQ(Get("LogEntries").to_i4(), (kEntries + 2) / 3);
}

TEST_F(LoadingTest, AChangeDuringTheReadingIsTakenWholeWhenItIsComplete) {
    Put("LogQuery", Variant("LOG>=1"));
    Put("Log", Variant(int16_t(5)));
    LoadToTheEnd([] {});
    Put("LogSelectedRow", Variant(int32_t(10)));  // entry 11
    Put("LogIndex", Variant(int32_t(20)));        // entry 21

    // Entry 5 goes behind the control's back, then the view is read again: the old rows stay
    // whole until the new reading is complete.
    OnTheStore(store, "DELETE FROM fax_log WHERE id = 5");
    control->Refresh();
    ASSERT_TRUE(control->LogLoading());
    LoadToTheEnd([&] {
        if (control->LogLoading()) { ASSERT_EQ(Get("LogEntries").to_i4(), kEntries); }
    });
    EXPECT_EQ(Get("LogEntries").to_i4(), kEntries - 1);
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 9);  // still entry 11
    EXPECT_EQ(control->Rows()[9].id, 11);
    EXPECT_EQ(Get("LogIndex").to_i4(), 19);       // still entry 21

    // Deleting through the control while a reading runs takes the row out at once.
    control->Refresh();
    ASSERT_TRUE(control->LogLoading());
    Call("DeleteLogEntry", {Variant(int32_t(9))});  // entry 11, the selected one
    EXPECT_EQ(control->Rows()[9].id, 12);
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 9);  // the row now at its place
    LoadToTheEnd([] {});
    EXPECT_EQ(Get("LogEntries").to_i4(), kEntries - 2);
    EXPECT_EQ(control->Rows()[9].id, 12);
    for (const auto& e : control->Rows()) ASSERT_NE(e.id, 11);
}

TEST_F(LoadingTest, AStoreThatFailsMidLoadKeepsWhatWasShownAndSaysWhy) {
    Put("LogQuery", Variant("LOG>=1"));
    Put("Log", Variant(int16_t(5)));
    ASSERT_TRUE(control->LogLoading());
    const int shown = Get("LogEntries").to_i4();
    OnTheStore(store, "ALTER TABLE fax_log RENAME TO fax_log_away");  // the table goes away
    LoadToTheEnd([] {});
    EXPECT_EQ(Get("LogEntries").to_i4(), shown);
    EXPECT_NE(control->LogLoadError().find("no such table"), std::string::npos) << control->LogLoadError();
    for (int r = 0; r < shown; ++r) ASSERT_EQ(control->Rows()[r].id, r + 1);

    // The grid says so along its bottom.
    QWidget* grid = control->window();
    const QImage shot = grid->grab().toImage();
    shot.save(QString::fromUtf8(SNAPSHOT_DIR) + "/fax_grid_load_error.png");
    const QColor band = shot.pixelColor(6, shot.height() - 6);
    EXPECT_EQ(band, QColor(255, 255, 225));

    // The store back: the next reading completes and the notice goes.
    OnTheStore(store, "ALTER TABLE fax_log_away RENAME TO fax_log");
    control->Refresh();
    LoadToTheEnd([] {});
    EXPECT_EQ(Get("LogEntries").to_i4(), kEntries);
    EXPECT_EQ(control->LogLoadError(), "");
}

}  // namespace
