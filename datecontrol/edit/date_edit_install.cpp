/*
 * Hands CovDateCtrl a factory lambda that forwards each requested edit to CreateDateEdit.
 */
#include "date_edit_install.h"

#include <memory>

#include "date_edit_ctrl_owner.h"
#include "ovdate_ctrl.h"

void InstallDateEdits() {
  CovDateCtrl::SetDateEditFactory([](CovDateCtrl& ctrl, int which) -> std::unique_ptr<CDateEditLink> {
    return CreateDateEdit(ctrl, which);
  });
}
