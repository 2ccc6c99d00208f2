/*
 * Computes an icon's corner and the caption's rectangle from the sizes alone, drawing nothing. The
 * caption starts as the whole button and the icon at its top-left corner; the placement then moves
 * the icon and, when there is a caption, takes the icon's room from it. An unknown placement keeps
 * the starting values, and the shift for a pressed button comes last so that it applies to every
 * placement.
 */
#include "common/button_icon_place.h"

namespace {

constexpr int kMargin = 3;

// The device adds in 32 bits that wrap: an icon larger than its button lands
// far outside it instead of overflowing.
int Half(int outer, int inner) {
  // A button of 40 and an icon of 16 give 12; with 20 and 30 the difference wraps to 4294967286
  // and its half is 2147483643.
  return static_cast<int>((static_cast<unsigned>(outer) - static_cast<unsigned>(inner)) / 2u);
}
int Plus(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }

}  // namespace

ButtonIconPlace PlaceButtonIcon(const RECT& item, int placement, int iconWidth, int iconHeight, bool hasCaption,
                                bool pressed) {
  const int width = item.right - item.left;
  const int height = item.bottom - item.top;
  ButtonIconPlace place{{item.left, item.top}, item};
  POINT& at = place.icon;
  RECT& caption = place.caption;
  switch (placement) {
    case 0:
      if (!hasCaption) {
        at = {Plus(item.left, Half(width, iconWidth)), Plus(item.top, Half(height, iconHeight))};
      } else {
        at = {item.left + kMargin, Plus(item.top, Half(height, iconHeight))};
        // With the item's left edge at 0, an icon 16 wide covers 3 to 18 and the caption begins at
        // 19.
        caption.left += iconWidth + kMargin;
      }
      break;
    case 1:
      at.x = Plus(item.left, Half(width, iconWidth));
      if (hasCaption) {
        at.y = item.top + kMargin;
        caption.top += iconHeight;
      } else {
        at.y = Plus(item.top, Half(height, iconHeight));
      }
      break;
    case 2:
      if (!hasCaption) {
        at = {Plus(item.left, Half(width, iconWidth)), item.top};
      } else {
        const int former = caption.right - caption.left;
        caption.left = kMargin;
        caption.right = former - iconWidth - kMargin;
        at = {width - iconWidth - kMargin, Plus(item.top, Half(height, iconHeight))};
      }
      break;
    default:
      break;
  }
  if (pressed) {
    at.x = Plus(at.x, 1);
    at.y = Plus(at.y, 1);
  }
  return place;
}
