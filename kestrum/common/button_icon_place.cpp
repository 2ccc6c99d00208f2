#include "common/button_icon_place.h"

namespace {

constexpr int kMargin = 3;

int Half(int outer, int inner) { return static_cast<int>(static_cast<unsigned>(outer - inner) / 2u); }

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
        at = {item.left + Half(width, iconWidth), item.top + Half(height, iconHeight)};
      } else {
        at = {item.left + kMargin, item.top + Half(height, iconHeight)};
        caption.left += iconWidth + kMargin;
      }
      break;
    case 1:
      at.x = item.left + Half(width, iconWidth);
      if (hasCaption) {
        at.y = item.top + kMargin;
        caption.top += iconHeight;
      } else {
        at.y = item.top + Half(height, iconHeight);
      }
      break;
    case 2:
      if (!hasCaption) {
        at = {item.left + Half(width, iconWidth), item.top};
      } else {
        const int former = caption.right - caption.left;
        caption.left = kMargin;
        caption.right = former - iconWidth - kMargin;
        at = {width - iconWidth - kMargin, item.top + Half(height, iconHeight)};
      }
      break;
    default:
      break;
  }
  if (pressed) {
    ++at.x;
    ++at.y;
  }
  return place;
}
