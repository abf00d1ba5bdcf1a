// The letter control's property page ("General"): a 250 x 62 dialog-unit page with one static
// note. The control has no properties, so the page edits nothing.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include "automation/dispatch_object.h"
#include "automation/windowed_control.h"
#include "ui/drawing_tools.h"
#include "ui/geometry.h"

class CCvnwordPropPage : public automation::DispatchObject, public automation::WindowedControl {
public:
    static constexpr const char* kNote = "The Cvnword control has no properties to set.";
    // In dialog units of the page's font.
    static constexpr ui::Rect kDialogUnits{0, 0, 250, 62};
    static constexpr ui::Rect kNoteDialogUnits{7, 25, 7 + 229, 25 + 16};

    CCvnwordPropPage();
    ~CCvnwordPropPage() override;

    const char* Caption() const;
    static ui::Font PageFont() { return ui::Font::FromPoints("MS Sans Serif", 8); }
    static ui::Rect ToPixels(const ui::Rect& dialogUnits);

    automation::WindowedControl* windowed_control() override { return this; }
    void set_site(automation::ControlSite*) override {}
    QWidget* create_window(QWidget* parent) override;
    void destroy_window() override;
    QWidget* window() const override { return m_window.data(); }
    QSize preferred_size() const override;
    void set_extent(QSize size) override;

private:
    QPointer<QWidget> m_window;
};
