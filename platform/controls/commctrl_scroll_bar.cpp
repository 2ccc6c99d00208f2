/*
 * Keeps the content height, page height, step and position of a vertical scroll bar, and computes
 * the arrows, track and thumb from them whenever they are needed. Clicks are classified by hit,
 * while requests and drags are turned back into positions that all pass through set_position.
 * Metrics and the strip rectangle have to be set before the geometry means anything, and
 * begin_drag has to come before drag_to.
 */
#include "controls/commctrl_scroll_bar.h"

#include <algorithm>

#include "controls/commctrl_paint.h"

namespace kp::controls {

void VerticalScrollBar::set_metrics(int content, int page, int step) {
  content_ = std::max(content, 0);
  page_ = std::max(page, 0);
  step_ = std::max(step, 1);
  // The old position is rounded down to the new step before clamping: 50 with a step of 20 becomes
  // 40.
  position_ = std::clamp(position_ / step_ * step_, 0, max_position());
}

int VerticalScrollBar::max_position() const {
  if (content_ <= page_) return 0;
  // Rounded up so that the end of the content can be reached in whole steps: content 105, page 50
  // and step 20 give 60, not 55.
  return (content_ - page_ + step_ - 1) / step_ * step_;
}

bool VerticalScrollBar::set_position(int position) {
  // Snaps to the nearest step, halves upwards: with a step of 20, 29 gives 20 and 30 gives 40. The
  // 64-bit sum cannot overflow near the top of int.
  const long long snapped = (static_cast<long long>(std::max(position, 0)) + step_ / 2) / step_ * step_;
  const int p = static_cast<int>(std::clamp<long long>(snapped, 0, max_position()));
  if (p == position_) return false;
  position_ = p;
  return true;
}

int VerticalScrollBar::arrow() const {
  const int h = rect_.bottom - rect_.top;
  // Arrows are square until the strip is too short for two; then each takes half the height and
  // they never overlap.
  return std::min<int>(rect_.right - rect_.left, h / 2);
}

int VerticalScrollBar::track_length() const { return std::max(0, static_cast<int>(rect_.bottom - rect_.top) - 2 * arrow()); }

int VerticalScrollBar::thumb_length() const {
  const int track = track_length();
  if (content_ <= 0) return track;
  const long long len = static_cast<long long>(track) * page_ / content_;
  // The thumb takes the page's share of the track: track 100, page 50 and content 200 give 25. The
  // minimum keeps it easy to catch, but it never outgrows the track.
  return std::min(track, std::max(kMinThumb, static_cast<int>(len)));
}

RECT VerticalScrollBar::thumb_rect() const {
  const int room = track_length() - thumb_length();
  const int max = max_position();
  // Scales the position to the free track: with 75 pixels free, position 75 of 150 puts the thumb
  // 37 down.
  const int offset = max > 0 ? static_cast<int>(static_cast<long long>(room) * position_ / max) : 0;
  const int top = track_top() + offset;
  return RECT{rect_.left, top, rect_.right, top + thumb_length()};
}

VerticalScrollBar::Part VerticalScrollBar::hit(POINT p) const {
  if (!needed() || p.x < rect_.left || p.x >= rect_.right || p.y < rect_.top || p.y >= rect_.bottom) return Part::None;
  if (p.y < track_top()) return Part::LineUp;
  if (p.y >= rect_.bottom - arrow()) return Part::LineDown;
  const RECT t = thumb_rect();
  if (p.y < t.top) return Part::PageUp;
  if (p.y >= t.bottom) return Part::PageDown;
  return Part::Thumb;
}

bool VerticalScrollBar::scroll(int request, int thumb, int line) {
  line = std::max(line, 1);
  const int page = std::max(page_ - line, line);
  switch (request) {
    case SB_LINEUP: return set_position(position_ - line);
    case SB_LINEDOWN: return set_position(position_ + line);
    case SB_PAGEUP: return set_position(position_ - page);
    case SB_PAGEDOWN: return set_position(position_ + page);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return set_position(thumb);
    case SB_TOP: return set_position(0);
    case SB_BOTTOM: return set_position(max_position());
    default: return false;
  }
}

// Remembers how far below its top the thumb was caught, so it does not jump on the first move.
void VerticalScrollBar::begin_drag(int y) { drag_offset_ = y - static_cast<int>(thumb_rect().top); }

bool VerticalScrollBar::drag_to(int y) {
  const int room = track_length() - thumb_length();
  // A thumb that fills the track cannot move, and the division below needs a room above zero.
  if (room <= 0) return false;
  const int top = std::clamp(y - drag_offset_ - track_top(), 0, room);
  return set_position(static_cast<int>(static_cast<long long>(top) * max_position() / room));
}

void VerticalScrollBar::draw(HDC dc) const {
  if (!needed()) return;
  const COLORREF face = paint::sys(COLOR_BTNFACE), arrow_colour = paint::sys(COLOR_BTNTEXT);
  // The track a shade lighter than the thumb, so the thumb stands out.
  paint::fill(dc, rect_, paint::sys(COLOR_3DLIGHT));
  const RECT up{rect_.left, rect_.top, rect_.right, track_top()};
  const RECT down{rect_.left, rect_.bottom - arrow(), rect_.right, rect_.bottom};
  for (const RECT& r : {up, down}) {
    paint::fill(dc, r, face);
    paint::frame3d(dc, r, false);
  }
  paint::triangle(dc, up, true, position_ > 0 ? arrow_colour : paint::sys(COLOR_GRAYTEXT));
  paint::triangle(dc, down, false, position_ < max_position() ? arrow_colour : paint::sys(COLOR_GRAYTEXT));
  const RECT t = thumb_rect();
  paint::fill(dc, t, face);
  paint::frame3d(dc, t, false);
}

}  // namespace kp::controls
