/*
 * Builds the monitor's main window around the fax control: a menu bar, a toolbar of picture
 * buttons, the control's grid in the middle, and a query and recipient panel below. The
 * constructor builds these pieces, routes the fax control's and print capture's events to
 * OnFaxEvent and OnPrintEvent, then runs Start, which reads profile settings into the control and
 * the shared values. Menu, button and timer handlers run through Guarded, so an exception becomes
 * a message box. Grid and Delete handlers swallow errors instead. Closing unloads the child forms
 * first, then writes column widths, headers and the log view back to the profile.
 */
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QStyle>
#include <QTimer>
#include <QTextEdit>

#include <charconv>
#include <climits>
#include <cmath>

#include "about_box.h"
#include "automation/error.h"
#include "automation/variant.h"
#include "automation/type_info.h"
#include "center_form.h"
#include "directory_of.h"
#include "fax/fax_control.h"
#include "automation/property_bag.h"
#include "fax/print_capture_control.h"
#include "fax_file_names.h"
#include "file_list.h"
#include "forms.h"
#include "modem_window.h"
#include "os/process.h"
#include "progress_window.h"
#include "query_expression.h"
#include "query_list.h"
#include "send_form.h"
#include "settings.h"
#include "ui/dialogs.h"

namespace faxdesk {

namespace {

// MIME type of a dragged log row. Its payload is the control's LogIndex as decimal text, set in
// begin_drag.
constexpr const char* kRowMime = "application/x-corvwire-log-row";

// A picture button that also takes drops of a log row.
class DropButton : public QToolButton {
public:
    DropButton(const QString& text, QWidget* parent, std::function<void(QWidget*)> onDrop)
        : QToolButton(parent), on_drop_(std::move(onDrop)) {
        setText(text);
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(24, 24));
        // Only buttons given a drop handler accept drops; the others never see drag events.
        setAcceptDrops(static_cast<bool>(on_drop_));
    }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        // Other formats are left unaccepted, so dropEvent runs only for log rows.
        if (e->mimeData()->hasFormat(kRowMime)) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        e->acceptProposedAction();
        // The handler gets the drag's source widget, or null when the source is not a widget of
        // this application. DropOn ignores any source but the grid.
        on_drop_(qobject_cast<QWidget*>(e->source()));
    }

private:
    std::function<void(QWidget*)> on_drop_;
};

// The leading decimal number of a profile value, as the profile's integer read takes it.
std::optional<long long> LeadingNumber(const std::string& text) {
    // Only spaces are skipped. from_chars then reads an optional minus and digits and stops at the
    // first other character, so " 120px" gives 120.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // An overflowing number reads as LLONG_MAX, which the callers' 16-bit range checks then
    // reject.
    if (ec == std::errc::result_out_of_range) return LLONG_MAX;
    // Text with no leading digits, such as "abc" or an empty value, reads as 0.
    if (ec != std::errc()) return 0;
    return value;
}

QString Trimmed(const std::string& s) { return QString::fromStdString(s).trimmed(); }

}  // namespace

// The fax control is built on the given service and lives as long as the window. start_program and
// begin_drag are stored as members that the double-click and mouse-move handlers call.
FrmMain::FrmMain(std::shared_ptr<fax::FaxService> service)
    : fax_(std::make_shared<fax::FaxControl>(std::move(service))) {
    setObjectName("frmMain");
    setWindowTitle(kTitle);
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    QFont font("MS Sans Serif");
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    program_directory = ProgramDirectory();
    // The viewer is started without waiting for it to end.
    start_program = [](const std::vector<std::string>& args) { os::start_process(args, os::WaitMode::NoWait); };
    begin_drag = [this](QWidget* source) {
        auto* drag = new QDrag(source);
        auto* data = new QMimeData;
        // The row travels as the control's LogIndex. exec blocks in a nested loop until the drop
        // ends.
        data->setData(kRowMime, QByteArray::number(fax_->LogIndex()));
        drag->setMimeData(data);
        drag->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
        drag->exec(Qt::MoveAction);
    };

    BuildMenus();
    body_ = new QWidget(this);
    setCentralWidget(body_);
    BuildToolbar();
    // The control's site: its window fills this one.
    grid_ = new QWidget(body_);
    grid_->setObjectName("FaxMan1");
    // The height is 5445-1080-1590 = 2775 twips, 185 pixels: the form height less the toolbar area
    // and the bottom panel. LayoutPanels resets it on each resize.
    grid_->setGeometry(0, Px(1080), Px(8190), Px(5445 - 1080 - 1590));
    // The control's window is created inside grid_ before the bottom panel is built, and it is
    // destroyed in the destructor.
    fax_->create_window(grid_);
    BuildBottomPanel();
    fax_->connect_events([this](const automation::MemberInfo& event, std::span<automation::Variant> args) {
        OnFaxEvent(event, args);
    });
    // The menu bar's height is added so that the body keeps the 5445-twip form height.
    resize(Px(8190), Px(5445) + menuBar()->sizeHint().height());
    // Watching the body lets LayoutPanels run when the central widget itself changes size, not
    // only the window.
    body_->installEventFilter(this);
    // FmPrint1 is placed with its one stored property, the printer it captures.
    fm_print_ = std::make_shared<fax::PrintCaptureControl>();
    automation::PropertyBag stored;
    stored.write("PrinterName", automation::Variant(std::string("WRBENCH")));
    // The capture control gets its stored printer name before its events are connected.
    fm_print_->load(stored);
    fm_print_->connect_events([this](const automation::MemberInfo& event, std::span<automation::Variant> args) {
        OnPrintEvent(event, args);
    });
    // Start runs last, once every control it fills exists.
    Start();
}

// The control's window is released while grid_, its parent, still exists.
FrmMain::~FrmMain() { fax_->destroy_window(); }

void FrmMain::BuildMenus() {
    // Each item's handler runs through Guarded, so an exception from it shows a message box
    // instead of leaving the event loop.
    auto add = [this](QMenu* menu, const char* name, const char* text, void (FrmMain::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, slot] { Guarded([this, slot] { (this->*slot)(); }); });
        return a;
    };
    QMenu* mnuFax = menuBar()->addMenu("&Fax");
    mnuFax->setObjectName("mnuFax");
    add(mnuFax, "mnuSend", "&Send...", &FrmMain::Send);
    mnuFax->addSeparator()->setObjectName("mnuSep");
    mnuReceive_ = add(mnuFax, "mnuReceive", "&Receive", &FrmMain::ToggleReceive);
    mnuReceive_->setCheckable(true);
    // The check mark changes only through ToggleReceive, after the server took the setting.
    disconnect(mnuReceive_, &QAction::triggered, nullptr, nullptr);
    connect(mnuReceive_, &QAction::triggered, this, [this] {
        mnuReceive_->setChecked(!mnuReceive_->isChecked());  // undo Qt's own toggle
        Guarded([this] { ToggleReceive(); });
    });
    QAction* exit = mnuFax->addAction("E&xit");
    exit->setObjectName("mnuExit");
    // Exit closes the window directly, which goes through closeEvent.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* mnuSetup = menuBar()->addMenu("&Setup");
    mnuSetup->setObjectName("mnuSetup");
    add(mnuSetup, "mnuModems", "&Modems", &FrmMain::Modems);
    QMenu* mnuHelp = menuBar()->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    add(mnuHelp, "mnuAbout", "&About", &FrmMain::About);
}

void FrmMain::BuildToolbar() {
    picButtonBar_ = new QWidget(body_);
    picButtonBar_->setObjectName("picButtonBar");
    picButtonBar_->setAutoFillBackground(true);
    QPalette grey = picButtonBar_->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    picButtonBar_->setPalette(grey);
    struct Def {
        const char* name;
        const char* caption;
        const char* tip;
        int left;
        QStyle::StandardPixmap picture;
    };
    // left is in twips. The buttons are 1320 twips apart, except the last two, which are 1200
    // apart.
    const Def defs[] = {
        {"cmdSend", "&Send a Fax", "Send a Fax", 240, QStyle::SP_ArrowRight},
        {"cmdOutBox", "&OutBox", "Display Pending Fax Log", 1560, QStyle::SP_FileDialogListView},
        {"cmdSent", "&Completed", "Display Sent Fax Log", 2880, QStyle::SP_DialogApplyButton},
        {"CMDfAILED", "&Failed", "Display Failed Log", 4200, QStyle::SP_MessageBoxWarning},
        {"cmdReceive", "&Received", "Display Received Fax Log", 5520, QStyle::SP_ArrowDown},
        {"cmdDelete", "&Delete", "Delete Selected Log Entry", 6720, QStyle::SP_TrashIcon},
    };
    QFont font("MS Sans Serif");
    font.setPointSizeF(8.25);
    for (const Def& d : defs) {
        const std::string name = d.name;
        std::function<void(QWidget*)> onDrop;
        // Only Send and Delete take dropped log rows.
        if (name == "cmdSend" || name == "cmdDelete")
            onDrop = [this, name](QWidget* source) { DropOn(name, source); };
        auto* b = new DropButton(d.caption, picButtonBar_, onDrop);
        b->setObjectName(d.name);
        b->setToolTip(d.tip);
        b->setFont(font);
        b->setIcon(style()->standardIcon(d.picture));
        b->setGeometry(TwipsRect(d.left, 120, 975, 735));
        if (name == "cmdSend") connect(b, &QToolButton::clicked, this, [this] { Guarded([this] { Send(); }); });
        // The log buttons choose query list entries 1, 3, 4 and 5, which OnQueryChosen maps to log
        // views 0, 2, 3 and 4.
        if (name == "cmdOutBox") connect(b, &QToolButton::clicked, this, [this] { SelectQueryEntry(1); });
        if (name == "cmdSent") connect(b, &QToolButton::clicked, this, [this] { SelectQueryEntry(3); });
        if (name == "CMDfAILED") connect(b, &QToolButton::clicked, this, [this] { SelectQueryEntry(4); });
        if (name == "cmdReceive") connect(b, &QToolButton::clicked, this, [this] { SelectQueryEntry(5); });
        if (name == "cmdDelete")
            connect(b, &QToolButton::clicked, this, [this] {
                try {
                    // LogIndex -1 means no row is chosen, so nothing is deleted.
                    if (fax_->LogIndex() == -1) return;
                    // The row deleted is the grid's selected row, not LogIndex.
                    fax_->DeleteLogEntry(fax_->LogSelectedRow());
                    KeepLogSelection();
                } catch (...) {  // the Delete button ignores errors
                }
            });
    }
}

void FrmMain::BuildBottomPanel() {
    picture1_ = new QWidget(body_);
    picture1_->setObjectName("Picture1");
    picture1_->setAutoFillBackground(true);
    QPalette grey = picture1_->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    picture1_->setPalette(grey);
    cmbQuery_ = new QComboBox(picture1_);
    cmbQuery_->setObjectName("cmbQuery");
    cmbQuery_->setEditable(true);
    // NoInsert keeps typed queries out of the list. Enter is handled in eventFilter instead.
    cmbQuery_->setInsertPolicy(QComboBox::NoInsert);
    cmbQuery_->setGeometry(TwipsRect(120, 600, 4935, 315));
    // Both the combo and its line edit are watched, since key presses reach the line edit while
    // the text is edited.
    cmbQuery_->lineEdit()->installEventFilter(this);
    cmbQuery_->installEventFilter(this);
    connect(cmbQuery_, &QComboBox::activated, this, [this](int i) { Guarded([this, i] { OnQueryChosen(i); }); });
    auto* label4 = new QLabel("Recipient", picture1_);
    label4->setObjectName("Label4");
    QFont big("MS Sans Serif");
    big.setPointSizeF(9.75);
    big.setBold(true);
    label4->setFont(big);
    label4->setAlignment(Qt::AlignCenter);
    label4->setGeometry(TwipsRect(5280, 60, 2760, 300));
    const char* names[] = {"tbTo", "tbCompany", "tbFaxNumber"};
    const char* captions[] = {"Name:", "Company:", "Fax Number:"};
    QLineEdit** fields[] = {&tbTo_, &tbCompany_, &tbFaxNumber_};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(captions[i], picture1_);
        caption->setObjectName(QString("Label%1").arg(i + 1));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Rows are 375 twips apart, so the captions and fields start at 420, 795 and 1170 twips,
        // which is 28, 53 and 78 pixels.
        caption->setGeometry(TwipsRect(5160, 420 + i * 375, 1095, 315));
        auto* field = new QLineEdit(picture1_);
        field->setObjectName(names[i]);
        QPalette p = field->palette();
        p.setColor(QPalette::Base, QColor(192, 192, 192));
        field->setPalette(p);
        field->setGeometry(TwipsRect(6300, 420 + i * 375, 1815, 315));
        *fields[i] = field;
    }
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    // The timer is not started here. OnQueryChosen starts it for queries and stops it for the
    // fixed log views.
    timer1_->setInterval(2000);
    connect(timer1_, &QTimer::timeout, this, [this] { Guarded([this] { TimerTick(); }); });
}

void FrmMain::Start() {
    // Every step ignores its errors: a failing one has no effect and the next one runs.
    auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
        }
    };
    step([this] { CenterForm(*this); });
    for (int n = 0; n < fax::kLogColumnCount; ++n) {
        step([this, n] {
            const auto value = IniValue("Columns", std::to_string(n));
            // A missing value gives width 10; a present one gives its leading number.
            const long long width = value ? *LeadingNumber(*value) : 10;
            // A width outside the 16-bit range, including an overflow read as LLONG_MAX, leaves
            // the column as it is.
            if (width >= INT16_MIN && width <= INT16_MAX) fax_->SetColWidth(n, static_cast<std::int16_t>(width));
        });
        step([this, n] {
            const std::string header = IniText("ColumnHdrs", std::to_string(n));
            // Headers are trimmed, and an empty one keeps the control's own column name.
            if (!header.empty()) fax_->SetColName(n, Trimmed(header).toStdString());
        });
    }
    SharedValues& s = Shared();
    step([&] {
        const auto r = IniValue("Config", "Resolution");
        // Resolution is 1 when the profile has none.
        const long long v = r ? *LeadingNumber(*r) : 1;
        if (v >= INT16_MIN && v <= INT16_MAX) s.Resolution = static_cast<std::int16_t>(v);
    });
    s.DialPrefix = IniText("Config", "DialPrefix");
    s.FaxBanner = IniText("Config", "FaxBanner");
    // An empty banner falls back to the built-in one.
    if (s.FaxBanner.empty()) s.FaxBanner = kBuiltInBanner;
    step([this] { fax_->put("FaxID", IniText("Config", "FaxID")); });
    s.Company = IniText("Config", "Company");
    s.Name = IniText("Config", "Name");
    s.Voice = IniText("Config", "Voice");
    s.Fax = IniText("Config", "Fax");
    s.FaxFileList = IniText("Config", "File");
    using namespace std::string_literals;
    // The filter is a list of description and pattern pairs, each ended by a NUL, with a second
    // NUL ending the whole list. The s suffix keeps the embedded NULs, which a plain char literal
    // would cut at the first one.
    s.FaxFileFilter = "FaxMan Files\0*.fmf;*.fmp\0Image Files\0*.bmp;*.tif;*.dcx\0Text Files\0*.txt\0\0"s;
    step([this] { fax_->put("FaxCoverPage", IniText("Config", "FaxCover")); });
    s.CoverPageFilter = "CoverPage Files\0*.pg;*.cpe\0"s;
    step([this] { FillQueryList(*cmbQuery_); });
    step([this] {
        // The opening view is the query LOG>=1.
        fax_->SetLogQuery("LOG>=1");
        fax_->SetLog(fax::FaxControl::viewQuery);
    });
    step([this] {
        // The server option must be named before its setting is read.
        fax_->SetServerOptionName("AutoReceive");
        // Only an exact "ON" checks Receive and shows the receiving title.
        if (fax_->ServerOptionSetting() == "ON") {
            mnuReceive_->setChecked(true);
            setWindowTitle(kTitleReceiving);
        }
    });
    step([this] { LoadProgressWindow(*fax_, this); });
}

// Only std::exception is caught; anything else passes on to the caller.
void FrmMain::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ui::MessageBox(this, e.what(), kTitle, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    }
}

// The index is set first so that the currentIndex OnQueryChosen remembers is the chosen entry.
// setCurrentIndex does not emit activated, so OnQueryChosen is called here.
void FrmMain::SelectQueryEntry(int index) {
    cmbQuery_->setCurrentIndex(index);
    Guarded([this, index] { OnQueryChosen(index); });
}

void FrmMain::OnQueryChosen(int index) {
    // Choosing the entry already in use does nothing, so pressing Completed twice runs SetLog
    // once.
    if (index == last_query_index_) return;
    if (index >= 1 && index <= 5) {
        // Entries 1 to 5 are the fixed log views 0 to 4, which need no refresh timer.
        fax_->SetLog(static_cast<std::int16_t>(index - 1));
        timer1_->stop();
    } else {
        // Any other entry is a query template, filled from the user name and the three recipient
        // fields. An empty result keeps the current view but still starts the timer.
        const std::string expr = QueryExpression(
            cmbQuery_->currentText().toStdString(),
            {Shared().Name, tbTo_->text().toStdString(), tbCompany_->text().toStdString(), tbFaxNumber_->text().toStdString()});
        if (!expr.empty()) {
            fax_->SetLogQuery(expr);
            fax_->SetLog(fax::FaxControl::viewQuery);
        }
        timer1_->start();
    }
    // The index remembered is the combo's current one, which equals index when SelectQueryEntry
    // set it.
    last_query_index_ = cmbQuery_->currentIndex();
}

// Enter reruns the typed query even when the entry is unchanged, unlike OnQueryChosen.
void FrmMain::OnQueryEnter() {
    const std::string expr = QueryExpression(
        cmbQuery_->currentText().toStdString(),
        {Shared().Name, tbTo_->text().toStdString(), tbCompany_->text().toStdString(), tbFaxNumber_->text().toStdString()});
    if (expr.empty()) return;
    fax_->SetLogQuery(expr);
    fax_->SetLog(fax::FaxControl::viewQuery);
    if (fax_->LogEntries() == 0) {
        grid_->setVisible(false);
        grid_->setVisible(true);
    }
}

// The selection is left alone while the query combo or its editor has focus, so a tick does not
// touch the log while a query is being typed.
void FrmMain::TimerTick() {
    QWidget* active = QApplication::focusWidget();
    const bool queryActive = active && (active == cmbQuery_ || cmbQuery_->isAncestorOf(active));
    if (!queryActive) KeepLogSelection();
    // start restarts the 2-second interval from now.
    timer1_->start();
}

void FrmMain::FireTimer1() {
    Guarded([this] { TimerTick(); });
}

// Reapplies the selected row when it is not the last one. With 5 entries, rows 0 to 3 are set
// again and row 4 is left as it is.
void FrmMain::KeepLogSelection() {
    const std::int32_t r = fax_->LogSelectedRow();
    const std::int32_t n = fax_->LogEntries();
    if (r < n - 1) fax_->SetLogSelectedRow(r);
}

// A click copies the selected row's recipient into the three fields and makes that row the
// LogIndex that drag, drop and the Delete check use.
void FrmMain::OnGridClick() {
    try {
        const std::int32_t r = fax_->LogSelectedRow();
        const fax::LogEntry& e = fax_->Row(r);
        tbTo_->setText(QString::fromStdString(e.to_name));
        tbCompany_->setText(QString::fromStdString(e.to_company));
        tbFaxNumber_->setText(QString::fromStdString(e.to_fax));
        fax_->SetLogIndex(r);
    } catch (...) {  // a grid click ignores errors
    }
}

void FrmMain::OnGridDblClick() {
    try {
        // LogFiles is read by name, with the selected row as its one index argument, and its text
        // is passed to the viewer as one argument.
        const std::string files = fax_->invoke(fax_->id_of_name("LogFiles"), automation::InvokeKind::PropertyGet,
                                               std::span<automation::Variant>(std::vector<automation::Variant>{
                                                   automation::Variant(fax_->LogSelectedRow())}.data(), 1))
                                      .to_string();
        std::string dir = program_directory;
        // A trailing slash is dropped before DirectoryOf, except on a one-character path such as
        // "/".
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        const std::string parent = DirectoryOf(dir);
        // The viewer path is the result of DirectoryOf followed by viewer/corvfax-view.
        start_program({parent + "viewer/corvfax-view", files});
    } catch (...) {  // nothing is reported when the viewer cannot be started
    }
}

void FrmMain::DropOn(const std::string& button, QWidget* source) {
    Guarded([&] {
        // Drops count only when they come from the grid and a row is chosen.
        if (source != grid_) return;
        if (fax_->LogIndex() == -1) return;
        if (button == "cmdDelete") {
            // A drop on Delete goes through SetAction(3) on the control, while the Delete button
            // calls DeleteLogEntry on the selected row.
            fax_->SetAction(3);
            KeepLogSelection();
        } else if (button == "cmdSend") {
            // The send form is filled from the dragged row: the recipient, the note and the row's
            // non-empty file names, which replace any files already listed.
            const fax::LogEntry entry = fax_->Row(fax_->LogIndex());
            SendForm& form = LoadSendForm(*fax_, this);
            form.tbTo->setText(QString::fromStdString(entry.to_name));
            form.tbCompany->setText(QString::fromStdString(entry.to_company));
            form.tbFaxNumber->setText(QString::fromStdString(entry.to_fax));
            form.tbNote->setPlainText(QString::fromStdString(entry.comments));
            form.lbFiles->clear();
            for (const std::string& f : entry.files)
                if (!f.empty()) form.lbFiles->addItem(QString::fromStdString(f));
            // show and raise also bring forward a send form that is already loaded.
            form.show();
            form.raise();
        }
    });
}

void FrmMain::Send() {
    // With no devices the user is offered auto-detection. The send form opens whatever the answer.
    if (fax_->DeviceCount() == 0) {
        const int answer = ui::MessageBox(this,
                                          "You do not currently have any modems configured to use with KVD Corvane.  "
                                          "Would you like to configure your modems now?",
                                          "Configure Modems?", ui::MB_YESNO);
        if (answer == ui::IDYES) fax_->AutoDetect();
    }
    SendForm& form = LoadSendForm(*fax_, this);
    form.show();
    form.raise();
}

void FrmMain::ToggleReceive() {
    fax_->SetServerOptionName("AutoReceive");
    // The new state is the opposite of the current check mark.
    const bool on = !mnuReceive_->isChecked();
    // Set first: a refused setting raises here, and the mark and caption stay as they are.
    fax_->SetServerOptionSetting(on ? "ON" : "OFF");
    mnuReceive_->setChecked(on);
    setWindowTitle(on ? kTitleReceiving : kTitle);
}

void FrmMain::Modems() {
    ModemWindow& modems = LoadModemWindow(*fax_, this);
    // A configuration window open already (a script's "focus" shows it without a loop of its
    // own) comes to the front: a modal loop on a window already shown would not make it modal,
    // and nothing would end the loop.
    if (modems.isVisible()) {
        modems.raise();
        modems.activateWindow();
        return;
    }
    ProgressWindow* progress = dynamic_cast<ProgressWindow*>(FindForm("frmSendStatus"));
    // A progress window that is showing is marked deferred before the modal configuration runs, so
    // that it is shown again afterwards.
    if (progress && progress->isVisible()) Shared().StatusWindowDeferred = true;
    modems.exec();
    // OnFaxStatus can also set the flag during the modal loop when a call starts meanwhile.
    if (Shared().StatusWindowDeferred) {
        LoadProgressWindow(*fax_, this).show();
        Shared().StatusWindowDeferred = false;
    }
}

// Goes through LoadModemWindow, so asking can create the window, still hidden.
bool FrmMain::ModemWindowShowing() { return LoadModemWindow(*fax_, this).isVisible(); }

void FrmMain::About() {
    // On the heap like every form: closing the main window unloads its forms (deleteLater),
    // and a box on this function's stack would be deleted by the event loop while it shows.
    const QPointer<AboutBox> box = new AboutBox(this);
    box->exec();
    // The QPointer is null when the box was deleted during exec, and deleting null does nothing.
    delete box.data();
}

void FrmMain::OnFaxStatus(int device, int status) {
    // Status 2 or 21 shows the progress window, or defers it while the modem window is up. Status
    // 16 unloads it, unless it was deferred, in which case only the flag is cleared.
    if (status == 2 || status == 21) {
        if (ModemWindowShowing())
            Shared().StatusWindowDeferred = true;
        else
            LoadProgressWindow(*fax_, this).show();
    } else if (status == 16) {
        if (Shared().StatusWindowDeferred)
            Shared().StatusWindowDeferred = false;
        else
            UnloadForm(FindForm("frmSendStatus"));
    }
    // Every status ends by passing the device to ShowStatusOf on the window LoadProgressWindow
    // returns.
    LoadProgressWindow(*fax_, this).ShowStatusOf(device);
}

void FrmMain::OnPrintEvent(const automation::MemberInfo& event, std::span<automation::Variant> args) {
    if (event.name == "PrintFileRequested" && !args.empty()) {
        std::string name = args[0].to_string();
        OnPrintFileRequested(name);
        // The new name goes back through the by-reference argument, so the capture sees it.
        args[0].set_referenced(automation::Variant(name));
    } else if (event.name == "PrintFileReady" && !args.empty()) {
        OnPrintFileReady(args[0].to_string());
    }
}

void FrmMain::OnPrintFileRequested(std::string& fileName) {
    try {
        // If this fails, the name stays the one the capture offered.
        fileName = NewPrintFileName("fmf");
    } catch (...) {  // the name stays what the capture passed
    }
}

void FrmMain::OnPrintFileReady(const std::string& fileName) {
    Guarded([&] { PrintFileReady(fileName); });
}

void FrmMain::PrintFileReady(const std::string& fileName) {
    fax_->put("FaxFiles", fileName);
    // The control's own FaxFiles value is read back and appended with a + separator, so "a.fmf"
    // followed by "b.fmf" gives "a.fmf+b.fmf".
    const std::string back = fax_->get("FaxFiles").to_string();
    std::string& list = Shared().FaxFileList;
    list = list.empty() ? back : list + "+" + back;
    // An open send form has its file list refilled; Send then shows that form or loads one.
    if (auto* form = dynamic_cast<SendForm*>(FindForm("FRMSEND2"))) FillFileList(*form->lbFiles, list);
    Send();
}

void FrmMain::OnFaxEvent(const automation::MemberInfo& event, std::span<automation::Variant> args) {
    const std::string& name = event.name;
    if (name == "FaxStatus") {
        // FaxStatus is handled through Guarded, while the click and double-click handlers swallow
        // their own errors.
        const int device = args[0].to_i4(), status = args[1].to_i4();
        Guarded([&] { OnFaxStatus(device, status); });
    } else if (name == "Click") {
        OnGridClick();
    } else if (name == "DblClick") {
        OnGridDblClick();
    } else if (name == "MouseDown") {
        drag_armed_ = true;
        // Arguments 2 and 3 are stored, rounded to whole numbers, as the drag's starting point.
        drag_start_x_ = static_cast<int>(std::lround(args[2].to_r8()));
        drag_start_y_ = static_cast<int>(std::lround(args[3].to_r8()));
    } else if (name == "MouseMove") {
        if (!drag_armed_) return;
        const double x = args[2].to_r8(), y = args[3].to_r8();
        // A drag starts only once both coordinates differ from the stored point. A move along one
        // axis alone does not start it.
        if (x != drag_start_x_ && y != drag_start_y_) {
            // Disarming first means moves delivered during the drag's own loop start no second
            // drag.
            drag_armed_ = false;
            begin_drag(grid_);
        }
    } else if (name == "MouseUp") {
        drag_armed_ = false;
    } else if (name == "ConfigurationDone") {
        Guarded([this] { LoadModemWindow(*fax_, this).ShowDeviceInfo(); });
    }
}

void FrmMain::LayoutPanels() {
    const int w = body_->width();
    // The toolbar takes 1095 twips (73 pixels) at the top and the bottom panel 1590 twips (106
    // pixels) at the bottom.
    picButtonBar_->setGeometry(0, 0, w, Px(1095));
    picture1_->setGeometry(0, body_->height() - Px(1590), w, Px(1590));
    // The grid's width always follows the body. Its height changes only when positive room is
    // left, so a very small window keeps the grid's last height.
    grid_->resize(w, grid_->height());
    const int h = body_->height() - picture1_->height() - picButtonBar_->height();
    if (h > 0) grid_->resize(w, h);
    // The control is told the new size of its site.
    fax_->set_extent(grid_->size());
}

void FrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutPanels();
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Body resizes are handled here as well as in resizeEvent.
    if (watched == body_ && event->type() == QEvent::Resize) LayoutPanels();
    if ((watched == cmbQuery_ || watched == cmbQuery_->lineEdit()) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Guarded([this] { OnQueryEnter(); });
            // Enter is consumed so the combo does not act on it as well.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmMain::closeEvent(QCloseEvent* event) {
    // closing_ makes the unloading and the profile writes run once, even if close is asked for
    // again.
    if (!closing_) {
        closing_ = true;
        // Every other loaded window goes first and runs its own closing steps.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->parentWidget() == this && !w->objectName().isEmpty()) UnloadForm(w);
        Guarded([this] {
            for (int n = 0; n < fax::kLogColumnCount; ++n) {
                IniWrite("Columns", std::to_string(n), std::to_string(fax_->ColWidth(n)));
                IniWrite("ColumnHdrs", std::to_string(n), fax_->ColName(n));
            }
            // The log view is saved as signed text under Log, Default.
            IniWrite("Log", "Default", SignedText(fax_->Log()));
        });
    }
    // The close is always accepted, even when saving failed.
    event->accept();
}

}  // namespace faxdesk
