// The launcher's commands: every menu entry, toolbar button and status button
// of the main window, each handed to the administrator command that owns it.
#pragma once

class CLauncherDlg;
class CMessageMap;

void DeclareLauncherCommands(CMessageMap& map, CLauncherDlg& launcher);
