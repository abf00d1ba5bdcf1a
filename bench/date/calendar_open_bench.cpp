// bench_date_calendar [ROUNDS [CxR...]]: from the request to open the calendar to its first complete
// paint, for the date control's pop-up (drop button's ShowCalendar) and for QDateEdit's
// calendar pop-up (Alt+Down), side by side in one run: the first opening and the median of
// the later ones, with no special days and with 10,000. Prints microseconds and the ratios
// against the limits: the first opening at most 1.5x QDateEdit's, 10,000 special days at most
// 1.2x the empty case. Then the first opening with large first grids (InitialMonthColumns x
// InitialMonthRows of 150 x 150 and the largest the properties take, 2147483647 x
// 2147483647, or the grids C x R given), with the grid that the work area left.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QWidget>

#include "automation/variant.h"
#include "calendar_install.h"
#include "ovdate_ctrl.h"
#include "ui/work_area.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sees the first paint of any window other than the host's: the pop-up's.
class PopupPaintWatch : public QObject {
public:
    explicit PopupPaintWatch(QWidget& host) : m_host(host) { qApp->installEventFilter(this); }
    ~PopupPaintWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w->window() != &m_host && w->window()->windowType() != Qt::ToolTip) painted = true;
        }
        return false;
    }
    bool painted = false;

private:
    QWidget& m_host;
};

struct Figures {
    double first = 0, later = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// open() asks for the pop-up, close() takes it down; the time runs until the paint that
// follows the request has been delivered.
Figures Measure(QWidget& host, int rounds, const std::function<void()>& open, const std::function<void()>& close) {
    std::vector<double> times;
    for (int r = 0; r <= rounds; ++r) {
        PopupPaintWatch watch(host);
        const auto start = Clock::now();
        open();
        const auto deadline = start + std::chrono::seconds(5);
        while (!watch.painted && Clock::now() < deadline) QApplication::processEvents();
        QApplication::processEvents();  // the paint itself
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (!watch.painted) std::fprintf(stderr, "no paint of the pop-up seen\n");
        close();
        QTest::qWait(5);
    }
    Figures f;
    f.first = times.front();
    times.erase(times.begin());
    f.later = Median(times);
    return f;
}

std::string SpecialDays(int count) {
    std::string text;
    QDate d(2000, 1, 1);
    for (int i = 0; i < count; ++i, d = d.addDays(1))
        text += d.toString("yyyy-MM-dd").toStdString() + " Day " + std::to_string(i) + "|";
    return text;
}

struct Grid {
    std::int32_t columns = 2, rows = 1;
};

Figures MeasureControl(int rounds, int specialDays, Grid grid = {}, Grid* shown = nullptr) {
    QWidget host;
    host.resize(160, 24);
    auto control = std::make_shared<CovDateCtrl>();
    control->init_new();
    control->set_extent(QSize(160, 24));
    control->create_window(&host);
    control->put("SpecialDays", automation::Variant(SpecialDays(specialDays)));
    control->put("InitialMonthColumns", automation::Variant(grid.columns));
    control->put("InitialMonthRows", automation::Variant(grid.rows));
    host.show();
    QApplication::setActiveWindow(&host);
    (void)QTest::qWaitForWindowExposed(&host);
    QTest::qWait(20);
    const Figures f = Measure(
        host, rounds, [&] { control->ShowCalendar(); }, [&] { control->CloseCalendar(); });
    if (shown) {
        // The grid of the window opened again: whole months across and down.
        control->ShowCalendar();
        if (auto* window = control->Calendar() ? control->Calendar()->GetWindow() : nullptr) {
            const ui::Rect r = window->GetWindowRect();
            shown->columns = r.Width() / 117;
            shown->rows = (r.Height() - 31) / 130;
        }
        control->CloseCalendar();
    }
    control->destroy_window();
    return f;
}

Figures MeasureQDateEdit(int rounds) {
    QWidget host;
    host.resize(160, 24);
    auto* edit = new QDateEdit(QDate(2026, 3, 7), &host);
    edit->setGeometry(0, 0, 160, 24);
    edit->setCalendarPopup(true);
    host.show();
    QApplication::setActiveWindow(&host);
    (void)QTest::qWaitForWindowExposed(&host);
    edit->setFocus();
    QTest::qWait(20);
    return Measure(
        // A click on the drop-down arrow, as a person opens it.
        host, rounds, [&] { QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2)); },
        [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    InstallDateCalendar();

    const Figures peer = MeasureQDateEdit(rounds);
    const Figures empty = MeasureControl(rounds, 0);
    const Figures full = MeasureControl(rounds, 10000);
    std::printf("%-28s first %9.1f us   later median %9.1f us\n", "QDateEdit calendar pop-up", peer.first, peer.later);
    std::printf("%-28s first %9.1f us   later median %9.1f us\n", "calendar, no special days", empty.first, empty.later);
    std::printf("%-28s first %9.1f us   later median %9.1f us\n", "calendar, 10000 special", full.first, full.later);
    const double firstRatio = empty.first / peer.first;
    const double specialRatio = full.later / empty.later;
    std::printf("first opening / QDateEdit's first: %.2f (limit 1.5)\n", firstRatio);
    std::printf("later openings with 10000 special days / without: %.2f (limit 1.2)\n", specialRatio);
    std::printf("first opening with 10000 special days / without: %.2f (limit 1.2)\n", full.first / empty.first);
    const ui::Rect work = ui::GetWorkArea();
    std::printf("work area %d x %d\n", work.Width(), work.Height());
    std::vector<Grid> grids;
    for (int i = 2; i < argc; ++i) {
        Grid g;
        if (std::sscanf(argv[i], "%dx%d", &g.columns, &g.rows) == 2 && g.columns >= 1 && g.rows >= 1) grids.push_back(g);
    }
    if (grids.empty()) grids = {Grid{150, 150}, Grid{2147483647, 2147483647}};
    for (const Grid grid : grids) {
        Grid shown;
        const Figures f = MeasureControl(0, 0, grid, &shown);
        std::printf("first opening, first grid %d x %d: %9.1f us, %d x %d months shown\n", grid.columns, grid.rows,
                    f.first, shown.columns, shown.rows);
    }
    return 0;
}
