// Where a flat button's icon goes and what room it leaves the caption.
#pragma once

#include "ce/types.h"

struct ButtonIconPlace {
  POINT icon{};   // the icon's top-left corner
  RECT caption{};  // the rectangle the caption is centred in
};

// `placement`: 0 left of the caption, 1 above it, 2 right of it. A pressed
// button shows its icon one pixel right and down. Halves are taken of the
// unsigned differences, so an icon larger than the button wraps around as
// the drawing always has.
ButtonIconPlace PlaceButtonIcon(const RECT& item, int placement, int iconWidth, int iconHeight, bool hasCaption,
                                bool pressed);
