// The control's property page ("General"): a 250 x 62 dialog-unit page with one line of text.
// It edits nothing; no property of the control is persisted or set through it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QSize>

#include "automation/dispatch_object.h"
#include "automation/windowed_control.h"
#include "ui/drawing_tools.h"
#include "ui/geometry.h"

class CNIVOR_TreeViewPropPage : public automation::DispatchObject, public automation::WindowedControl {
public:
    static constexpr const char* kText =
        "TODO: Place controls to manipulate properties of NIVOR_TreeView Control on this dialog.";
    // In dialog units.
    static constexpr ui::Rect kDialogUnits{0, 0, 250, 62};
    static constexpr ui::Rect kTextDialogUnits{7, 25, 7 + 229, 25 + 16};

    CNIVOR_TreeViewPropPage();
    ~CNIVOR_TreeViewPropPage() override;

    const char* Caption() const;
    static ui::Font PageFont() { return ui::Font::FromPoints("MS Sans Serif", 8); }
    // Dialog units to pixels in the page's font.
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
