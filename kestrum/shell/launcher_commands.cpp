/*
 * Ties the command ids of the launcher's menu, toolbars and status buttons to the functions that
 * carry them out. CLauncherDlg calls this while declaring its message map; later, a command with
 * one of these ids runs its function with the launcher as the only argument.
 */
#include "shell/launcher_commands.h"

#include "admin/change_password.h"
#include "admin/configuration_command.h"
#include "admin/exit_command.h"
#include "admin/kill_command.h"
#include "admin/power_commands.h"
#include "admin/script_command.h"
#include "admin/settings_shortcuts.h"
#include "admin/slot_assignment.h"
#include "ce/afx/c_message_map.h"
#include "resources/resource_ids.h"
#include "shell/launcher_dlg.h"
#include "supervision/task_switcher.h"
#include "supervision/update_check.h"

void DeclareLauncherCommands(CMessageMap& map, CLauncherDlg& launcher) {
  CLauncherDlg* self = &launcher;
  auto route = [&map, self](UINT id, void (*command)(CLauncherDlg&)) {
    // The pointer and the function are captured by value because this handler runs long after
    // route has gone. The launcher must outlive the map's use.
    map.OnCommand(id, [self, command] { command(*self); });
  };
  // The menu.
  route(ID_CONFIGURATION, RunConfigurationCommand);
  route(ID_APPLICATIONS, RunSlotAssignmentCommand);
  // The battery button below runs this same command.
  route(ID_POWER_STATUS, RunPowerStatusCommand);
  route(ID_SUSPEND, RunSuspendCommand);
  route(ID_SOFT_RESET, RunSoftResetCommand);
  route(ID_HARD_RESET, RunHardResetCommand);
  route(ID_CHANGE_PASSWORD, RunChangePasswordCommand);
  route(ID_SETTINGS, RunSettingsCommand);
  route(ID_FILE_EXPLORER, RunFileExplorerCommand);
  route(ID_RUN_SCRIPTS, RunScriptsCommand);
  route(ID_EXIT, RunExitCommand);
  // The toolbar, left to right.
  route(ID_CALCULATOR, RunCalculatorCommand);
  route(ID_SCREEN_ALIGNMENT, RunScreenAlignmentCommand);
  route(ID_KILL_APPLICATION, RunKillCommand);
  route(ID_NETWORK_SETTINGS, RunNetworkSettingsCommand);
  // Both exit ids run the same function, which is not told which of them was chosen.
  route(ID_EXIT_CONFIRMED, RunExitCommand);
  route(ID_TASK_MENU, RunTaskSwitcher);
  // The slot assignment's own toolbar.
  route(ID_SAVE_SLOTS, SaveSlotAssignment);
  // Like the save entry, this stays declared at all times, not just during an assignment.
  route(ID_CANCEL_SLOTS, CancelSlotAssignment);
  // The update countdown's Ok button; its Cancel (11) changes nothing.
  route(ID_NOTIFICATION_OK, OnUpdateNotificationOk);
  // The status buttons below the grid.
  route(static_cast<UINT>(IDC_BATTERY_BUTTON), RunPowerStatusCommand);
  route(static_cast<UINT>(IDC_CLOCK_BUTTON), RunClockCommand);
}
