// The fonts the device knows: only the folder of its one face, DejaVu Sans
// (Condensed), with the cache that fc-cache keeps for that folder. The host's
// whole configuration would cost every start the parsing of some fifty files
// and each new face a match against every font of the host, and text would
// depend on what else the host has installed.
#pragma once

#include <fontconfig/fontconfig.h>

namespace kp::gdi {

// Shared by every device of the process, and the process's current
// configuration, never changed once built; null when the host has no such
// folder, and the host's configuration serves.
FcConfig* device_font_config();

}  // namespace kp::gdi
