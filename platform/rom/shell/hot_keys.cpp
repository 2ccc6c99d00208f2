/*
 * Supplies a fixed table of key and program pairs, which the task bar both registers and searches
 * on WM_HOTKEY.
 */
#include "rom/shell/hot_keys.h"

#include "ce/user.h"
#include "rom/rom_catalog.h"

namespace kp::rom {

namespace {

constexpr HardwareButton kButtons[] = {
    {VK_APP1, kCalcPath},
    {VK_APP2, kFileExplorerPath},
    {VK_APP3, kBrowserPath},
    {VK_APP4, kWordPath},
};

}  // namespace

std::span<const HardwareButton> hardware_buttons() { return kButtons; }

}  // namespace kp::rom
