// The sounds of \Windows: short tones, made when the ROM is installed.
#pragma once

#include <string>
#include <string_view>

namespace kp::rom {

// The WAV bytes of a ROM sound by its file name; empty for an unknown one.
std::string rom_sound(std::u16string_view file_name);

}  // namespace kp::rom
