// The characters the device's keyboard layout (US) gives for key presses.
#pragma once

#include "ce/user.h"

namespace kp::user::key_map {

// 0 when the key types no character.
char16_t character(UINT vk, bool shift, bool control, bool caps_lock);

}  // namespace kp::user::key_map
