// Typing into the date edit: the input's first byte picks the locale and the display picture
// (short, long, or a custom picture given by the text up to the first line break), the rest are
// keys pressed into the start edit of a real control on an offscreen window. Whatever is typed,
// the edit and the control hold no date or one a DATE can hold, and the edit's text, selection
// and segments stay inside one another.
#include <QApplication>
#include <QLocale>
#include <QTest>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "automation/ole_date.h"
#include "date_edit_ctrl_owner.h"
#include "fuzz_locale.h"
#include "os/clock.h"
#include "os/fake_clock.h"
#include "ovdate_ctrl.h"
#include "ui/window.h"

namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The keys a user types into a date: digits, the separators, the steps and spins, plus and
// minus (also on the keypad), deletions, AM/PM letters, today (Ctrl+;), Return.
const std::array<Key, 32> kKeys = {{
    {Qt::Key_0}, {Qt::Key_1}, {Qt::Key_2}, {Qt::Key_3}, {Qt::Key_4}, {Qt::Key_5}, {Qt::Key_6},
    {Qt::Key_7}, {Qt::Key_8}, {Qt::Key_9}, {Qt::Key_Left}, {Qt::Key_Right}, {Qt::Key_Up},
    {Qt::Key_Down}, {Qt::Key_Home}, {Qt::Key_End}, {Qt::Key_Plus}, {Qt::Key_Minus},
    {Qt::Key_Plus, Qt::KeypadModifier}, {Qt::Key_Minus, Qt::KeypadModifier}, {Qt::Key_Delete},
    {Qt::Key_Backspace}, {Qt::Key_Slash}, {Qt::Key_Period}, {Qt::Key_Colon}, {Qt::Key_Space},
    {Qt::Key_A}, {Qt::Key_P}, {Qt::Key_Semicolon, Qt::ControlModifier}, {Qt::Key_Return},
    {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier},
}};

struct Stage {
    ui::Window host;
    std::shared_ptr<CovDateCtrl> control = std::make_shared<CovDateCtrl>();
    CDateEdit* edit = nullptr;
};

Stage& TheStage() {
    static Stage* stage = [] {
        auto* s = new Stage;
        s->host.Create(nullptr, ui::Rect(0, 0, 300, 60), 0, ui::WS_VISIBLE);
        s->host.show();
        QApplication::setActiveWindow(&s->host);
        s->control->init_new();
        auto made = CreateDateEdit(*s->control, 1);
        s->edit = made.get();
        s->control->AttachEdits(std::move(made), nullptr);
        s->edit->CreateEdit(&s->host, ui::Rect::FromSize(10, 10, 260, 22));
        return s;
    }();
    return *stage;
}

[[noreturn]] void fail(const char* what, const CDateEdit& edit) {
    std::fprintf(stderr, "%s: text \"%s\" date %.17g\n", what, edit.GetWindowText().c_str(), edit.GetDate());
    __builtin_trap();
}

bool holdable(double date) { return date == 0.0 || automation::representable(date); }

}  // namespace

// Fontconfig's pattern cache, made for the window's font, lives until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Kept to the end of the process: its teardown at exit would run after Qt's own statics.
    static QApplication* const app = new QApplication(*argc, *argv);
    (void)app;
    static os::FakeClock clock(os::local_time_point(2026, 3, 7, 15, 45));
    os::use_clock(&clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 256) return 0;
    Stage& stage = TheStage();
    CDateEdit& edit = *stage.edit;
    QLocale::setDefault(datefuzz::locale_for(data[0] >> 2));
    const int kind = data[0] & 3;  // 0 short, 1 long, 2 and 3 custom
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string picture;
    if (kind >= 2) {
        const size_t end = rest.find('\n');
        picture = std::string(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const double start = automation::make_date({2026, 3, 7, 15, 45, 9})->value;
    stage.control->SetStartDate(automation::Variant(automation::Date{start}));
    edit.SetFormat(kind >= 2 ? 2 : kind, picture);
    edit.SetDate(start);
    edit.UpdateText();
    edit.SetFocus();
    edit.SelectSegment(0);

    for (unsigned char byte : rest) {
        const Key& key = kKeys[byte % kKeys.size()];
        QTest::keyClick(&edit, key.key, key.modifiers);
        const QString text = QString::fromStdString(edit.GetWindowText());
        int begin = 0, end = 0;
        edit.GetSel(begin, end);
        if (begin < 0 || end < begin || end > text.size()) fail("selection outside the text", edit);
        int previous = 0;
        for (const DateSegment& s : edit.Segments()) {
            if (s.begin < previous || s.end < s.begin || s.end > edit.Skeleton().size())
                fail("segment outside the skeleton", edit);
            previous = s.end;
        }
        if (edit.GetCurrentSegment() < 0 || edit.GetCurrentSegment() > int(edit.Segments().size()))
            fail("current segment out of range", edit);
        // Every date the edit takes is handed to the control at once.
        if (edit.IsDateValid() && stage.control->StartDateValue() != edit.GetDate()) {
            std::fprintf(stderr, "control %.17g\n", stage.control->StartDateValue());
            fail("the control holds another date than its edit", edit);
        }
    }
    edit.CommitSegment();
    if (!holdable(edit.GetDate())) fail("the edit holds a date no DATE can", edit);
    if (!holdable(stage.control->StartDateValue())) fail("the control holds a date no DATE can", edit);
    return 0;
}
