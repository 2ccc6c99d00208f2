// The resources of Kestrum.exe: the launcher's dialog, its menu bar and
// toolbar, its texts and its pictures, under the numbers of resource_ids.h.
#pragma once

#include "ce/resources.h"

const kp::res::ResourceTable& LauncherResources();
