// The device's fixed user-interface measures, in pixels and milliseconds.
#pragma once

#include "ce/types.h"

namespace kp::user::metrics {

inline constexpr int kCaptionHeight = 26;
inline constexpr int kBorder = 1;
inline constexpr int kDialogFrame = 3;
inline constexpr int kClientEdge = 2;
inline constexpr int kStaticEdge = 1;
inline constexpr int kScrollBar = 13;
inline constexpr int kIcon = 32;
inline constexpr int kSmallIcon = 16;
inline constexpr int kMenuHeight = 26;
// Where windows created at CW_USEDEFAULT go: below the task bar.
inline constexpr int kTaskBarHeight = 26;
inline constexpr unsigned kDoubleClickMs = 500;
inline constexpr int kDoubleClickSize = 6;

// The "ok" button at the right end of a caption (WS_EX_CAPTIONOKBTN), in
// the coordinates of a window `width` pixels wide.
inline constexpr int kCaptionOkWidth = 28;
constexpr RECT caption_ok_rect(int width) {
  return RECT{width - kBorder - kCaptionOkWidth, kBorder, width - kBorder, kBorder + kCaptionHeight};
}

}  // namespace kp::user::metrics
