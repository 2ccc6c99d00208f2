// The vertical scroll bar the list and tree views draw inside their client
// area: arrows at both ends, a track and a thumb whose length shows how much
// of the content is visible. Positions are in pixels of the content.
#pragma once

#include "ce/commctrl.h"

namespace kp::controls {

class VerticalScrollBar {
 public:
  enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

  // `content`: the height of everything; `page`: the height that shows;
  // `step`: positions are multiples of it (a row, for views that scroll by
  // rows), so the last step may show empty space below the content. The
  // position is kept within range.
  void set_metrics(int content, int page, int step = 1);
  bool needed() const { return content_ > page_; }
  int position() const { return position_; }
  int max_position() const;
  int page() const { return page_; }
  // Returns whether the position changed.
  bool set_position(int position);

  // The strip, in client coordinates.
  void set_rect(const RECT& r) { rect_ = r; }
  const RECT& rect() const { return rect_; }
  RECT thumb_rect() const;
  Part hit(POINT p) const;

  // A WM_VSCROLL request (SB_LINEUP ... SB_BOTTOM); `thumb` is the position
  // of SB_THUMBPOSITION / SB_THUMBTRACK. Returns whether the position changed.
  bool scroll(int request, int thumb, int line);

  // Dragging the thumb: where it was caught, then where the stylus is.
  void begin_drag(int y);
  bool drag_to(int y);  // returns whether the position changed

  void draw(HDC dc) const;

  static constexpr int kMinThumb = 8;

 private:
  int arrow() const;
  int track_top() const { return rect_.top + arrow(); }
  int track_length() const;
  int thumb_length() const;

  int content_ = 0;
  int page_ = 0;
  int position_ = 0;
  int step_ = 1;
  RECT rect_{};
  int drag_offset_ = 0;
};

}  // namespace kp::controls
