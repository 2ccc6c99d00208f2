// What a toolbar holds: its buttons with their commands, images, states and
// styles, the sizes of buttons and images, and where each button sits.
#pragma once

#include <optional>
#include <vector>

#include "ce/commctrl.h"

namespace kp::controls {

struct ToolbarButton {
  int image = 0;
  int command = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = TBSTYLE_BUTTON;
  DWORD_PTR data = 0;
  std::intptr_t string = 0;

  bool separator() const { return (style & TBSTYLE_SEP) != 0; }
  bool hidden() const { return (state & TBSTATE_HIDDEN) != 0; }
  bool enabled() const { return (state & TBSTATE_ENABLED) != 0; }
  bool checked() const { return (state & TBSTATE_CHECKED) != 0; }
};

class ToolbarModel {
 public:
  // Inserts before `index` (clamped to the end); returns where it went.
  int insert(int index, const ToolbarButton& button);
  bool remove(int index);
  int count() const { return static_cast<int>(buttons_.size()); }
  ToolbarButton* button(int index);
  const ToolbarButton* button(int index) const;
  // The first button with that command; -1 when none.
  int index_of(int command) const;

  // Check boxes of a group (adjacent TBSTYLE_GROUP buttons) exclude each
  // other: checking one unchecks the rest. False for an unknown command.
  bool set_checked(int command, bool checked);
  bool set_state_bit(int command, BYTE bit, bool on);

  // What a completed tap on button `index` does to the check states;
  // returns whether the button sends its command.
  bool activate(int index);

  SIZE button_size() const { return button_size_; }
  SIZE bitmap_size() const { return bitmap_size_; }
  // Buttons are at least as big as their images plus a frame.
  void set_button_size(SIZE size);
  void set_bitmap_size(SIZE size);

  // Where each button sits: one row from the left edge; hidden buttons take
  // no room, a separator its own width (its image value, or kSeparatorWidth).
  RECT rect(int index) const;
  // The button under the point, -1 when none (separators count as none).
  int hit(POINT p) const;
  int row_width() const;

  static constexpr int kSeparatorWidth = 6;
  // A button is at least its image plus this much, across and down.
  static constexpr int kFrameX = 7;
  static constexpr int kFrameY = 6;
  static constexpr int kMaxButtons = 4096;

 private:
  int width_of(const ToolbarButton& b) const;
  // The indexes of the check group around `index`.
  std::pair<int, int> group_of(int index) const;

  std::vector<ToolbarButton> buttons_;
  SIZE button_size_{24, 22};
  SIZE bitmap_size_{16, 15};
};

}  // namespace kp::controls
