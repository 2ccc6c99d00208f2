// The resources of Taskrail.exe: the bar's dialog, its start and task menus,
// its text and its pictures, under the bar's numbers of resource_ids.h.
#pragma once

#include "ce/resources.h"

const kp::res::ResourceTable& BarResources();
