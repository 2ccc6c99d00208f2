// The hardware application buttons the standard shell answers: each starts
// one program of the ROM while the shell holds its key.
#pragma once

#include <span>
#include <string_view>

#include "ce/types.h"

namespace kp::rom {

struct HardwareButton {
  UINT vk;  // 0xC1.. with MOD_WIN, as the buttons arrive
  std::u16string_view program;
};

std::span<const HardwareButton> hardware_buttons();

}  // namespace kp::rom
