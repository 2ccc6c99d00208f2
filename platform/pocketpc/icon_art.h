// The shell's own pictures for files that bring no icon of their own: a
// document page, a folder, an application window, a shortcut arrow.
#pragma once

#include <cstdint>
#include <vector>

namespace kp::pocketpc {

enum class Picture { Document, Folder, Application, ShortcutArrow };

// Pixels 0xAARRGGBB, not premultiplied, row by row, size x size.
std::vector<std::uint32_t> draw_picture(Picture picture, int size);

}  // namespace kp::pocketpc
