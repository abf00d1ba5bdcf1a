// Installs the segmented edit as the date control's edit factory: every control made from then
// on has its start and end edits (their windows come with the control's first layout pass).
#pragma once

void InstallDateEdits();
