// bench_date_page [COUNT...]: the date control's property page on a control whose SpecialDays
// holds COUNT entries (default 1,000, 20,000 and 1,000,000 in date order, and 1,000,000 in
// the reverse order), opened as a property frame opens it (made, loaded, shown until its
// first paint has been delivered) and then applied. Prints seconds and microseconds per
// entry: a page that grows as n log n keeps the time per entry nearly flat.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTest>
#include <QWidget>

#include "automation/variant.h"
#include "date_prop_page.h"
#include "date_prop_page_wnd.h"
#include "ovdate_ctrl.h"
#include "ui/list_view.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One entry a day from 1 January 1601, as the page writes them; reversed on request.
std::string SpecialDays(int count, bool reversed) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(count));
    QDate day(1601, 1, 1);
    for (int i = 0; i < count; ++i, day = day.addDays(1))
        entries.push_back(day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "Day " + std::to_string(i) + "|");
    std::string text;
    text.reserve(entries.size() * 20);
    if (reversed) {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) text += *it;
    } else {
        for (const std::string& entry : entries) text += entry;
    }
    return text;
}

struct Figures {
    double open = 0, apply = 0;
    int rows = 0;
    bool sameText = false;
};

Figures Measure(int count, bool reversed) {
    auto control = std::make_shared<CovDateCtrl>();
    control->init_new();
    const std::string text = SpecialDays(count, reversed);
    control->put("SpecialDays", automation::Variant(text));
    Figures f;
    {
        CovDatePropPage page;
        QWidget frame;
        const auto start = Clock::now();
        page.set_objects({control});
        page.activate(&frame);
        frame.resize(page.page_info().size);
        frame.show();
        (void)QTest::qWaitForWindowExposed(&frame);
        QApplication::processEvents();
        f.open = SecondsSince(start);
        auto* list = dynamic_cast<ui::ListView*>(page.Window()->GetDlgItem(CovDatePropPageWnd::kListId));
        f.rows = list ? list->GetItemCount() : -1;
        const auto applied = Clock::now();
        page.apply();
        QApplication::processEvents();
        f.apply = SecondsSince(applied);
        page.deactivate();
    }
    // Written in date order: a text in date order comes back as it was.
    f.sameText = control->get("SpecialDays").to_string() == text;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Run {
        int count;
        bool reversed;
    };
    std::vector<Run> runs;
    for (int i = 1; i < argc; ++i) runs.push_back({std::max(1, std::atoi(argv[i])), false});
    if (runs.empty()) runs = {{1000, false}, {20000, false}, {1000000, false}, {1000000, true}};
    std::printf("%-30s %10s %10s %14s %8s\n", "special days", "open s", "apply s", "open us/entry", "rows");
    for (const Run& run : runs) {
        const Figures f = Measure(run.count, run.reversed);
        const std::string name = std::to_string(run.count) + (run.reversed ? " in reverse order" : " in date order");
        std::printf("%-30s %10.3f %10.3f %14.2f %8d%s\n", name.c_str(), f.open, f.apply, 1e6 * f.open / run.count,
                    f.rows, run.reversed || f.sameText ? "" : "  (the text came back changed)");
    }
    return 0;
}
