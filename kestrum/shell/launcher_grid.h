// The launcher's grid: twelve slot buttons, three across and four down, each
// showing the program of its slot; below them the battery and clock row.
#pragma once

#include <string_view>

class CLauncherDlg;

// Fills every slot button from the configuration record, in slot order.
void FillSlots(CLauncherDlg& launcher);
// Slot k (1 to 12): a slot with a program shows its icon above its caption
// on the launcher's button colour; an empty one is named "App" and its
// number, hidden and disabled, leaving its gap.
void FillSlot(CLauncherDlg& launcher, int k, std::u16string_view path);
// The battery and clock buttons get the dialog's font and their icons.
void SetUpStatusButtons(CLauncherDlg& launcher);
