// The filter box: the edit line above the tree. The fill reads its text as the filter, and
// Enter in it starts a fill (the control's key routing moves the focus on while Enter is down).
//
// It takes the focus like any edit. Passing it through the control window first (so that a
// container would activate the control) is not done: the control window hands the focus
// straight back, and the box would report a loss of focus that the fill takes for Enter.
// The hosts here have no activation of their own to miss.
#pragma once

#include "ui/edit.h"

class CNIVOR_TreeViewCtrl;

class CFilterEdit : public ui::Edit {
public:
    explicit CFilterEdit(CNIVOR_TreeViewCtrl* owner) : m_owner(owner) {}

    CNIVOR_TreeViewCtrl* Owner() const { return m_owner; }

private:
    CNIVOR_TreeViewCtrl* m_owner;
};
