// An animated PNG made of still PNG frames of one size, for screenrecord.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kp::emulator {

// Each frame shows for `delay_ms`; the animation repeats. False with `error`
// set when a frame is not a PNG or differs in size from the first.
bool write_animated_png(const std::vector<std::string>& frames, int delay_ms, const std::filesystem::path& file,
                        std::string& error);

}  // namespace kp::emulator
