// bench_date [ROUNDS]: typing a whole date and stepping with Up/Down, measured from the key to
// the repaint, in the date control's start edit and in a QDateEdit, side by side in one run;
// prints the medians in microseconds and the ratio. The control gets its segmented edits the way
// its library gives them (InstallDateEdits), and is made and shown as a host makes it.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QWidget>

#include "date_edit_install.h"
#include "date_edit_install.h"
#include "ovdate_ctrl.h"
#include "repaint_meter.h"

namespace {

struct Figures {
    double typing = -1, stepping = -1;
};

// A date typed digit by digit, then ten steps up and ten down.
Figures Measure(QWidget& watched, int rounds) {
    RepaintMeter meter(watched);
    std::vector<double> typing, stepping;
    const QString digits = "03072026";
    for (int r = 0; r < rounds; ++r) {
        for (QChar c : digits)
            typing.push_back(meter.KeyToPaint(static_cast<Qt::Key>(Qt::Key_0 + c.digitValue()), Qt::NoModifier, QString(c)));
        for (int i = 0; i < 10; ++i) stepping.push_back(meter.KeyToPaint(Qt::Key_Up));
        for (int i = 0; i < 10; ++i) stepping.push_back(meter.KeyToPaint(Qt::Key_Down));
    }
    return {RepaintMeter::Median(typing), RepaintMeter::Median(stepping)};
}

void Print(const char* what, const Figures& f) {
    std::printf("%-12s typing median %8.1f us   stepping median %8.1f us\n", what, f.typing, f.stepping);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QWidget qtHost;
    qtHost.resize(160, 24);
    auto* qtEdit = new QDateEdit(QDate(2026, 3, 7), &qtHost);
    qtEdit->setGeometry(0, 0, 160, 24);
    qtHost.show();
    QApplication::setActiveWindow(&qtHost);
    (void)QTest::qWaitForWindowExposed(&qtHost);
    qtEdit->setFocus();
    const Figures qt = Measure(qtHost, rounds);
    Print("QDateEdit", qt);

    InstallDateEdits();
    InstallDateEdits();
    QWidget host;
    host.resize(160, 24);
    CovDateCtrl control;
    control.init_new();
    control.set_extent(QSize(160, 24));
    control.create_window(&host);
    host.show();
    QApplication::setActiveWindow(&host);
    (void)QTest::qWaitForWindowExposed(&host);
    QApplication::processEvents();
    if (!control.StartEdit() || !control.StartEdit()->HasWindow()) {
        std::printf("CovDateCtrl  no segmented edit installed: not measured\n");
        control.destroy_window();
        return 0;
    }
    control.StartEdit()->TakeFocus();
    const Figures ours = Measure(host, rounds);
    Print("CovDateCtrl", ours);
    if (qt.typing > 0 && qt.stepping > 0)
        std::printf("ratio        typing %.2f   stepping %.2f\n", ours.typing / qt.typing, ours.stepping / qt.stepping);
    control.destroy_window();
    return 0;
}
