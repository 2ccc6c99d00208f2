// The picture behind the launcher's controls: the deployment's own image
// \kvo\skin.png when there is one, else the built-in background for the
// display's orientation (bitmap 214 in landscape, 202 in portrait).
#pragma once

#include <string_view>

#include "ce/gdi.h"

// Draws the background into `dc` of the launcher window at its own size from
// the top-left corner; the status row's controls are shown with the built-in
// picture. The image is loaded anew each time.
void PaintLauncherBackground(HWND launcher, HDC dc, std::u16string_view installRoot, BOOL landscape);
