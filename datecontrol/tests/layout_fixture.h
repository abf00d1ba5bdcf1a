// The control in a real offscreen top-level window, with edits over the layer's real edit
// (named as a fake: it stands in for the segmented edit, which has no segments here).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "control_fixture.h"
#include "ovdate_button_link.h"
#include "theme_api.h"
#include "ui/clipboard.h"
#include "ui/edit.h"
#include "ui/keys.h"
#include "ui/theme.h"

using automation::Variant;

// Every call the control makes is recorded, so tests can check what it handed on: the last date,
// counts of dates, fonts and Delete key-downs, the last placement and the margins. The segment
// calls are inert: segment 0, and every commit succeeds.
class FakePlainEditLink : public CDateEditLink {
public:
    // The control is held by reference and used by UpdateText for formatting, so it must outlive
    // the link.
    explicit FakePlainEditLink(CovDateCtrl& control) : m_control(control) {}
    ui::Edit edit;
    double date = 0.0;
    int dates = 0, fonts = 0, deletes = 0;
    ui::Rect placed;
    // Both margins stay at -1 until SetFormatMargins runs, so a test can tell "never set" from a
    // margin of 0.
    int marginLeft = -1, marginRight = -1;

    bool HasWindow() const override { return edit.IsWindow(); }
    void DestroyWindow() override {
        edit.DestroyWindow();
        edit.setParent(nullptr);  // the object is the link's, not the parent's
    }
    void SetFormat(std::int32_t, const std::string&) override {}
    std::int32_t GetFormatKind() const override { return 0; }
    const std::string& GetCustomPicture() const override { return m_picture; }
    // Only stores and counts the value; the edit's text changes only when UpdateText is called.
    void SetDate(double value) override {
        date = value;
        ++dates;
    }
    // The text goes through the control's own formatter, so the edit shows exactly what
    // FormatDateText gives.
    void UpdateText() override { edit.SetWindowText(m_control.FormatDateText(date)); }
    int GetCurrentSegment() const override { return 0; }
    void SelectSegment(int) override {}
    bool CommitSegment() override { return true; }
    void ShowCheckBox(bool) override {}
    void EnableWindow(bool enable) override { edit.EnableWindow(enable); }
    void RedrawNow() override {}
    bool CreateEditWindow(ui::Window* parent, const ui::Rect& rect, std::uint32_t style, int id) override {
        // The low 16 bits of the style are cleared before the plain edit is created; only the
        // upper word is passed on.
        return edit.Create(parent, rect, id, style & ~0xFFFFu);
    }
    // Null until the edit has a window; the const_cast is needed because the interface hands out a
    // non-const window from a const method.
    ui::Window* GetWindow() const override { return HasWindow() ? const_cast<ui::Edit*>(&edit) : nullptr; }
    // The second argument is ignored; the rectangle is kept for tests and the edit is moved
    // without a repaint.
    void PlaceEdit(const ui::Rect& rect, bool) override {
        placed = rect;
        edit.MoveWindow(rect, false);
    }
    void SetFormatMargins(int left, int right) override {
        marginLeft = left;
        marginRight = right;
    }
    void SetChildFont(const ui::Font& font) override {
        ++fonts;
        edit.SetFont(font);
    }
    bool HasFocus() const override { return edit.HasFocus(); }
    void TakeFocus() override { edit.SetFocus(); }
    void Copy() override {
        int b = 0, e = 0;
        edit.GetSel(b, e);
        // Copies the characters in [b, e) of the text; for "12/9/2026" with the selection 0 to 4
        // the clipboard gets "12/9", and an empty selection copies an empty string.
        ui::SetClipboardText(QString::fromStdString(edit.GetWindowText()).mid(b, e - b).toStdString());
    }
    std::string GetText() const override { return edit.GetWindowText(); }
    void GetSel(int& b, int& e) const override { edit.GetSel(b, e); }
    // Only a key-down of Delete is counted; every other message is dropped, so a test can see
    // Delete arrive exactly once.
    void SendKey(const ui::Message& m) override {
        if (m.message == ui::WM_KEYDOWN && m.key == ui::VK_DELETE) ++deletes;
    }

private:
    CovDateCtrl& m_control;
    std::string m_picture;
};

// The look for the duration of a test: the layer's mode and the binding loaded again.
class ScopedLook {
public:
    // The mode is entered first and the theme binding reloaded, so the binding reflects that mode
    // for the whole scope.
    explicit ScopedLook(ui::ThemeMode mode) : m_mode(std::in_place, mode) { CThemeApi::Get().Load(); }
    ~ScopedLook() {
        m_mode.reset();  // the mode first, then the binding in that mode
        CThemeApi::Get().Load();
    }

private:
    // Held in an optional so the destructor can end the mode before it reloads the binding.
    std::optional<ui::ScopedThemeMode> m_mode;
};

class LayoutFixture : public ControlFixture {
protected:
    // The control owns both links; the raw pointers stay valid only until the control is replaced
    // or new edits are attached.
    void AttachPlainEdits() {
        auto start = std::make_unique<FakePlainEditLink>(Ctl());
        auto end = std::make_unique<FakePlainEditLink>(Ctl());
        m_startEdit = start.get();
        m_endEdit = end.get();
        Ctl().AttachEdits(std::move(start), std::move(end));
    }
    // The control's window in a shown top-level window, laid out once.
    void Show(int w, int h) {
        // Assigning a new host deletes any previous one, so callers destroy the control's window
        // before calling Show again.
        m_host = std::make_unique<QWidget>();
        m_host->resize(w, h);
        // The extent is set before the window exists, so the first layout already works at w by h.
        Ctl().set_extent(QSize(w, h));
        Ctl().create_window(m_host.get());
        m_host->show();
        QApplication::setActiveWindow(m_host.get());
        // An ASSERT in a void function only returns from Show, so the test goes on unless it
        // checks for fatal failures.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
        Layout();
    }
    // Asks for a repaint and spins the event loop for 10 ms, so the window handles the update and
    // anything it triggers.
    void Layout() {
        Ctl().window()->update();
        QTest::qWait(10);
    }
    // The face drawn without a window.
    QImage Face(int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        // Magenta marks every pixel the drawing left alone; tests count the pixels that are not
        // magenta.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        Ctl().DrawWindowless(painter, QRect(0, 0, w, h));
        return image;
    }
    CCalendarButton* RealButton() {
        // Null when the control's button link is not the windowed kind.
        auto* link = dynamic_cast<CCalendarButtonWindowLink*>(Ctl().Button());
        return link ? &link->Button() : nullptr;
    }
    ~LayoutFixture() override {
        // The control's window is a child of the host, so it is destroyed before the host widget
        // is deleted.
        Ctl().destroy_window();
        m_host.reset();
    }

    std::unique_ptr<QWidget> m_host;
    FakePlainEditLink* m_startEdit = nullptr;
    FakePlainEditLink* m_endEdit = nullptr;
};
