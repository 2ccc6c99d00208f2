// The resources of the administrator's dialogs and of the shell's own
// menus beyond the launcher, one table per part of Kestrum.exe.
#pragma once

#include "ce/resources.h"

const kp::res::ResourceTable& PasswordResources();       // the password dialog, its messages
const kp::res::ResourceTable& ConfigurationResources();  // the configuration sheet and its pages
const kp::res::ResourceTable& SettingsResources();       // the settings list, the power strip
const kp::res::ResourceTable& FileBrowserResources();    // the file browser, the slot assignment's toolbar
const kp::res::ResourceTable& SupervisionResources();    // the task menu, the update and script texts
