/*
 * Keeps the buttons in one row and answers what sits where, without any window or drawing.
 * Positions are not stored: rect, hit and row_width add up width_of from the left on each call, so
 * inserting, hiding or resizing needs no layout step. Commands are turned into indexes by
 * index_of, and the check rules of groups live in set_checked, which activate uses for taps.
 */
#include "controls/toolbar_model.h"

#include <algorithm>

namespace kp::controls {

int ToolbarModel::insert(int index, const ToolbarButton& button) {
  if (count() >= kMaxButtons) return -1;
  index = std::clamp(index, 0, count());
  buttons_.insert(buttons_.begin() + index, button);
  return index;
}

bool ToolbarModel::remove(int index) {
  if (index < 0 || index >= count()) return false;
  buttons_.erase(buttons_.begin() + index);
  return true;
}

ToolbarButton* ToolbarModel::button(int index) {
  return index >= 0 && index < count() ? &buttons_[static_cast<std::size_t>(index)] : nullptr;
}

const ToolbarButton* ToolbarModel::button(int index) const {
  return index >= 0 && index < count() ? &buttons_[static_cast<std::size_t>(index)] : nullptr;
}

// Separators are skipped, so one whose command value equals a button's cannot hide that button
// from a search.
int ToolbarModel::index_of(int command) const {
  for (int i = 0; i < count(); ++i) {
    const ToolbarButton& b = buttons_[static_cast<std::size_t>(i)];
    if (!b.separator() && b.command == command) return i;
  }
  return -1;
}

// Walks outwards from index while the neighbours are check group buttons; a separator, another
// style or either end of the row stops it. The caller must already know that index itself is in a
// group.
std::pair<int, int> ToolbarModel::group_of(int index) const {
  auto in_group = [&](int i) {
    const ToolbarButton* b = button(i);
    return b && !b->separator() && (b->style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
  };
  int first = index, last = index;
  while (in_group(first - 1)) --first;
  while (in_group(last + 1)) ++last;
  return {first, last};
}

bool ToolbarModel::set_checked(int command, bool checked) {
  const int index = index_of(command);
  if (index < 0) return false;
  ToolbarButton& b = buttons_[static_cast<std::size_t>(index)];
  if (checked && (b.style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
    const auto [first, last] = group_of(index);
    // The whole group is cleared, this button included, and its own bit is set again below. With
    // buttons 2 to 4 in a group and 3 checked, checking 4 leaves only 4 on.
    for (int i = first; i <= last; ++i) buttons_[static_cast<std::size_t>(i)].state &= ~TBSTATE_CHECKED;
  }
  if (checked)
    b.state |= TBSTATE_CHECKED;
  else
    b.state &= ~TBSTATE_CHECKED;
  return true;
}

bool ToolbarModel::set_state_bit(int command, BYTE bit, bool on) {
  const int index = index_of(command);
  if (index < 0) return false;
  BYTE& s = buttons_[static_cast<std::size_t>(index)].state;
  s = on ? static_cast<BYTE>(s | bit) : static_cast<BYTE>(s & ~bit);
  return true;
}

bool ToolbarModel::activate(int index) {
  ToolbarButton* b = button(index);
  if (!b || b->separator() || !b->enabled() || b->hidden()) return false;
  if ((b->style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
    // A group keeps one button down: tapping the checked one leaves it so.
    set_checked(b->command, true);
  } else if (b->style & TBSTYLE_CHECK) {
    b->state ^= TBSTATE_CHECKED;
  }
  return true;
}

void ToolbarModel::set_button_size(SIZE size) {
  // With 16 by 15 images the minimum is 23 by 21, so a request for 10 by 10 gives that. Images are
  // at most 256, so the lower bound stays below 1024 as clamp requires.
  button_size_.cx = std::clamp<LONG>(size.cx, bitmap_size_.cx + kFrameX, 1024);
  button_size_.cy = std::clamp<LONG>(size.cy, bitmap_size_.cy + kFrameY, 1024);
}

void ToolbarModel::set_bitmap_size(SIZE size) {
  bitmap_size_.cx = std::clamp<LONG>(size.cx, 1, 256);
  bitmap_size_.cy = std::clamp<LONG>(size.cy, 1, 256);
  // Buttons grow but do not shrink: 32 by 32 images make them 39 by 38, and going back to smaller
  // images leaves that size.
  button_size_.cx = std::max<LONG>(button_size_.cx, bitmap_size_.cx + kFrameX);
  button_size_.cy = std::max<LONG>(button_size_.cy, bitmap_size_.cy + kFrameY);
}

int ToolbarModel::width_of(const ToolbarButton& b) const {
  if (b.hidden()) return 0;
  // For a separator the image field is a width: 0 gives kSeparatorWidth and 5000 is cut to 1024.
  if (b.separator()) return b.image > 0 ? std::min(b.image, 1024) : kSeparatorWidth;
  return button_size_.cx;
}

RECT ToolbarModel::rect(int index) const {
  if (index < 0 || index >= count()) return RECT{};
  int x = 0;
  for (int i = 0; i < index; ++i) x += width_of(buttons_[static_cast<std::size_t>(i)]);
  const int w = width_of(buttons_[static_cast<std::size_t>(index)]);
  // A hidden button yields an empty rectangle at the place where it would stand.
  return RECT{x, 0, x + w, w == 0 ? 0 : button_size_.cy};
}

int ToolbarModel::hit(POINT p) const {
  if (p.y < 0 || p.y >= button_size_.cy || p.x < 0) return -1;
  int x = 0;
  for (int i = 0; i < count(); ++i) {
    const ToolbarButton& b = buttons_[static_cast<std::size_t>(i)];
    const int w = width_of(b);
    // p.x is at least x on each round, so a hidden button with width 0 can't match.
    if (p.x < x + w) return b.separator() ? -1 : i;
    x += w;
  }
  return -1;
}

int ToolbarModel::row_width() const {
  int x = 0;
  for (const auto& b : buttons_) x += width_of(b);
  return x;
}

}  // namespace kp::controls
