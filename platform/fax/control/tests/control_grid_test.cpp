// The grid as a real offscreen window: drawn rows and selection, presses and keys that select a
// row and raise Click, mouse events in twips, and the columns' widths in characters.
#include <QImage>
#include <QTest>
#include <QWidget>

#include "control_fixture.h"
#include "fax_log_grid.h"
#include "ui/color.h"

namespace {

using automation::Variant;
using fax_test::ControlTest;

constexpr int kFrame = 2;  // the grid's sunken edge

class GridTest : public ControlTest {
protected:
    void SetUp() override {
        for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) Add(fax::kLogPending, name);
        host.resize(700, 200);
        grid = control->create_window(&host);
        ASSERT_NE(grid, nullptr);
        control->set_extent({700, 200});
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        TakeEvents();
    }
    void TearDown() override { control->destroy_window(); }

    fax::FaxLogGrid& Grid() { return *static_cast<fax::FaxLogGrid*>(grid); }
    // The middle of a data row, in the window's own coordinates.
    QPoint RowPoint(int row, int x = 40) {
        const int h = Grid().RowHeight();
        return {kFrame + x, kFrame + h + row * h + h / 2};
    }
    // A point of a data row above its text, for pixel probes.
    QPoint RowEdge(int row, int x) {
        const int h = Grid().RowHeight();
        return {kFrame + x, kFrame + h + row * h + 1};
    }
    QImage Shot() { return grid->grab().toImage(); }

    QWidget host;
    QWidget* grid = nullptr;
};

TEST_F(GridTest, APressSelectsTheRowAndRaisesClick) {
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, RowPoint(2, 10));
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, RowPoint(2, 10));
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 2);
    const int y = RowPoint(2).y() - kFrame;
    const auto twips = [](int px) { return automation::format_literal(Variant(px * 15.0)); };
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{
                                "MouseDown(1, 0, " + twips(10) + ", " + twips(y) + ")",
                                "Click()", "ClickRow(2)",
                                "MouseUp(1, 0, " + twips(10) + ", " + twips(y) + ")"}));

    // A press on the header selects nothing.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, QPoint(kFrame + 10, kFrame + 3));
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 2);
    const auto events = TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("MouseDown(1, 1, ", 0), 0u) << events[0];
}

TEST_F(GridTest, KeysMoveTheSelectionAndRaiseClick) {
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);  // from no selection to the first row
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 0);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 1);
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 3);
    QTest::keyClick(grid, Qt::Key_Down);  // already on the last row: no move, no Click
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 0);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Click()", "ClickRow(0)", "Click()", "ClickRow(1)", "Click()", "ClickRow(3)",
                                                       "Click()", "ClickRow(0)"}));
}

TEST_F(GridTest, DoubleClickAndDragMoves) {
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, RowPoint(1));
    auto events = TakeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "DblClick()"), events.end());
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 1);

    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, RowPoint(1));
    QTest::mouseMove(grid, RowPoint(1) + QPoint(1, 1));
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, RowPoint(1) + QPoint(1, 1));
    events = TakeEvents();
    const auto move = std::find_if(events.begin(), events.end(),
                                   [](const std::string& e) { return e.rfind("MouseMove(1, 0, ", 0) == 0; });
    EXPECT_NE(move, events.end()) << ::testing::PrintToString(events);
}

TEST_F(GridTest, DrawsTheSelectedRowAndColumnsInCharacters) {
    Put("LogSelectedRow", Variant(int32_t(1)));
    QImage shot = Shot();
    const QColor highlight = QColor::fromRgb(ui::GetSysColor(ui::COLOR_HIGHLIGHT) & 0xFF,
                                             (ui::GetSysColor(ui::COLOR_HIGHLIGHT) >> 8) & 0xFF,
                                             (ui::GetSysColor(ui::COLOR_HIGHLIGHT) >> 16) & 0xFF);
    const QPoint probe = RowEdge(1, 2) ;
    EXPECT_EQ(shot.pixelColor(probe), highlight);
    EXPECT_NE(shot.pixelColor(RowEdge(0, 2)), highlight);

    // Column 0 is 10 characters (and its padding) wide: past it starts column 1.
    const int char_width = Grid().CharWidth();
    const int column0 = 10 * char_width + 6;
    EXPECT_EQ(shot.pixelColor(RowEdge(1, column0 + 2)), highlight);
    PutAt("ColWidth", {Variant(int16_t(0)), Variant(int16_t(0))});  // hidden
    PutAt("ColWidth", {Variant(int16_t(1)), Variant(int16_t(2))});
    shot = Shot();
    const int column1_end = 2 * char_width + 6;
    EXPECT_EQ(shot.pixelColor(RowEdge(1, column1_end + 3)), highlight);  // column 2 is highlighted too
    shot.save(QString::fromUtf8(SNAPSHOT_DIR) + "/fax_grid_columns.png");
}

TEST_F(GridTest, RowsComingAndGoingRedrawTheGrid) {
    Put("LogSelectedRow", Variant(int32_t(3)));  // Dee
    service->DeleteLogEntry(1);                  // Ann goes: Dee is row 2 now
    QImage shot = Shot();
    const QRgb highlight = shot.pixel(RowEdge(2, 2));
    EXPECT_EQ(Get("LogSelectedRow").to_i4(), 2);
    EXPECT_NE(shot.pixel(RowEdge(3, 2)), highlight);  // no fourth row any more
    shot.save(QString::fromUtf8(SNAPSHOT_DIR) + "/fax_grid.png");
}

}  // namespace

namespace {

TEST(GridWindow, AHostThatDeletesItsWidgetFirstLeavesNoDanglingGrid) {
    auto control = std::make_shared<fax::FaxControl>(std::make_shared<fax::InMemoryFaxService>());
    auto host = std::make_unique<QWidget>();
    ASSERT_NE(control->create_window(host.get()), nullptr);
    host.reset();  // deletes the grid with it
    EXPECT_EQ(control->window(), nullptr);
    control->destroy_window();
    control->Refresh();
    auto again = std::make_unique<QWidget>();
    EXPECT_NE(control->create_window(again.get()), nullptr);
    control->destroy_window();
    EXPECT_EQ(control->window(), nullptr);
}

}  // namespace
