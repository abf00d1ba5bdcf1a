// Installs the drop-down calendar in every date control made from now on: the control's
// calendar factory makes a CovCalendar behind the control's calendar link.
#pragma once

void InstallDateCalendar();
