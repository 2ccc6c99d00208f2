// Where the texts drawn into windows land: each text's extent beside the
// room its window and its drawing call leave it, so that a check can tell a
// text cut by its control from one that shows whole.
#pragma once

#include <functional>
#include <string>

#include "ce/types.h"

namespace kp::gdi {

struct DrawnText {
  HWND window = nullptr;
  std::u16string text;
  RECT extent{};  // the laid-out lines, in the pixels of the window's surface
  RECT room{};    // what the window, the call's rectangle and the clip allow there
};

using TextWatch = std::function<void(const DrawnText&)>;

}  // namespace kp::gdi
