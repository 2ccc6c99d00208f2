// Kestrum's pictures, painted when the program is built: the icons (each at
// 16 and 32 pixels) and the faces of the toolbar.
#pragma once

#include <span>

#include "ce/types.h"

struct PaintedImage {
  int id;  // the resource number
  int width;
  int height;
  const DWORD* pixels;  // 0xAARRGGBB, straight alpha, rows from the top
};

std::span<const PaintedImage> PaintedIcons();
// Toolbar strips: one face per button, side by side.
std::span<const PaintedImage> PaintedToolbarStrips();
